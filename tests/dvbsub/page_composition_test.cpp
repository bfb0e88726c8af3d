// Page composition segments: region lists, time-out, and what the page shows.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

// Shows region 1, 10 x 5 pixels of an opaque colour, at (0, 0).
void ShowSomething(SubtitleDecoder& decoder) {
    RegionSpec region;
    region.fill = true;
    region.code8 = 1;
    region.width = 10;
    region.height = 5;
    Decode(decoder,
           PesData({ClutDefinitionSegment(5, {{1, 0x20, 200, 128, 128, 0}}), PageCompositionSegment({{1, 0, 0}}),
                    RegionCompositionSegment(region), EndOfDisplaySet()}));
    ASSERT_EQ(decoder.PageCleared(), 0);
    ASSERT_EQ(OpaqueCount(decoder), 50);
}

TEST(PageComposition, TakesRegionEntriesAndTimeOut) {
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    Decode(decoder, PesData({PageCompositionSegment({{4, 0x123, 0x234}, {9, 700, 0}}, 12)}), &timeOut);
    EXPECT_EQ(timeOut, 12);
    ASSERT_EQ(decoder.Page().regionCount, 2);
    EXPECT_EQ(decoder.Page().regions[0].regionId, 4);
    EXPECT_EQ(decoder.Page().regions[0].horizontalAddress, 0x123);
    EXPECT_EQ(decoder.Page().regions[0].verticalAddress, 0x234);
    EXPECT_EQ(decoder.Page().regions[1].regionId, 9);
    EXPECT_EQ(decoder.Page().regions[1].horizontalAddress, 700);
}

TEST(PageComposition, KeepsTheFirst16Regions) {
    SubtitleDecoder decoder;
    std::vector<PageEntry> entries;
    for (uint8_t i = 0; i < 20; ++i) entries.push_back({i, i, 0});
    Decode(decoder, PesData({PageCompositionSegment(entries)}));
    ASSERT_EQ(decoder.Page().regionCount, 16);
    EXPECT_EQ(decoder.Page().regions[15].regionId, 15);
}

TEST(PageComposition, ANewCompositionReplacesTheOldList) {
    SubtitleDecoder decoder;
    Decode(decoder, PesData({PageCompositionSegment({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}})}));
    Decode(decoder, PesData({PageCompositionSegment({{8, 5, 5}})}));
    ASSERT_EQ(decoder.Page().regionCount, 1);
    EXPECT_EQ(decoder.Page().regions[0].regionId, 8);
    EXPECT_EQ(decoder.Page().regions[1].regionId, 0);
    EXPECT_EQ(decoder.Page().regions[2].horizontalAddress, 0);
}

TEST(PageComposition, EntryRunningPastTheSegmentIsTakenWithinTheData) {
    // segment_length 4 covers the fixed fields and 2 bytes of the entry; the
    // entry's other bytes are the ones that follow in the data.
    SubtitleDecoder decoder;
    Bytes data = PesData({Segment(0x10, PageCompositionBody({{6, 0x0102, 0x0304}}), kPage, 4)}, false);
    EXPECT_EQ(Decode(decoder, data), DecodeResult::NoEndOfDisplaySet);
    ASSERT_EQ(decoder.Page().regionCount, 1);
    EXPECT_EQ(decoder.Page().regions[0].horizontalAddress, 0x0102);
    EXPECT_EQ(decoder.Page().regions[0].verticalAddress, 0x0304);

    // With the entry cut at the end of the data it is not taken.
    Bytes cut(data.begin(), data.end() - 1);
    SubtitleDecoder other;
    ShowSomething(other);
    Decode(other, cut);
    EXPECT_EQ(other.Page().regionCount, 0);
    EXPECT_EQ(other.PageCleared(), 1);
}

TEST(PageComposition, FixedFieldsPastTheDataSkipTheSegment) {
    SubtitleDecoder decoder;
    ShowSomething(decoder);
    uint8_t timeOut = 77;
    Bytes data{0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x00, 0x05};
    Decode(decoder, data, &timeOut);
    EXPECT_EQ(timeOut, 77);
    EXPECT_EQ(decoder.PageCleared(), 0);
    EXPECT_EQ(OpaqueCount(decoder), 50);
}

// An empty page shows nothing and keeps its regions: a page that lists one
// again shows it as its store stands.
TEST(PageComposition, EmptyPageShowsNothing) {
    SubtitleDecoder decoder;
    ShowSomething(decoder);
    Decode(decoder, PesData({PageCompositionSegment({}), EndOfDisplaySet()}));
    EXPECT_EQ(decoder.PageCleared(), 1);
    EXPECT_EQ(OpaqueCount(decoder), 0);
    EXPECT_TRUE(decoder.ShownRegions().empty());
    Decode(decoder, PesData({PageCompositionSegment({{1, 715, 0}}), EndOfDisplaySet()}));
    EXPECT_EQ(OpaqueCount(decoder), 5 * 5);
    EXPECT_EQ(decoder.PageCleared(), 0);
}

TEST(PageComposition, PageStateDecidesWhatIsKept) {
    struct Case {
        uint8_t pageState;
        bool kept;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        ShowSomething(decoder);
        Decode(decoder, PesData({PageCompositionSegment({{1, 0, 0}}, 5, c.pageState), EndOfDisplaySet()}));
        EXPECT_EQ(OpaqueCount(decoder), c.kept ? 50 : 0) << int{c.pageState};
        EXPECT_EQ(Internals(decoder).regionSlots[0].inUse, c.kept ? 1 : 0) << int{c.pageState};
        EXPECT_EQ(Internals(decoder).clutSlots[0].inUse, c.kept ? 1 : 0) << int{c.pageState};
        EXPECT_EQ(Internals(decoder).lastRegionSlot, c.kept ? 0 : -1) << int{c.pageState};
        EXPECT_EQ(Internals(decoder).lastClutSlot, c.kept ? 0 : -1) << int{c.pageState};
    }
}

}  // namespace
}  // namespace kelvane::test
