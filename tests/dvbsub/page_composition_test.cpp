// Page composition segments: region lists, time-out, and clearing the page.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"

namespace kelvane::test {
namespace {

// Paints the page's clearRect as if objects had been drawn on it.
void ShowSomething(SubtitleDecoder& decoder) {
    std::fill_n(decoder.bitmap.get(), decoder.bitmapWidth * decoder.bitmapHeight, Argb(1, 2, 3, 255));
    decoder.pageCleared = 0;
}

TEST(PageComposition, TakesRegionEntriesAndTimeOut) {
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    Decode(decoder, PesData({PageCompositionSegment({{4, 0x123, 0x234}, {9, 700, 0}}, 12)}), &timeOut);
    EXPECT_EQ(timeOut, 12);
    ASSERT_EQ(decoder.page.regionCount, 2);
    EXPECT_EQ(decoder.page.regions[0].regionId, 4);
    EXPECT_EQ(decoder.page.regions[0].horizontalAddress, 0x123);
    EXPECT_EQ(decoder.page.regions[0].verticalAddress, 0x234);
    EXPECT_EQ(decoder.page.regions[1].regionId, 9);
    EXPECT_EQ(decoder.page.regions[1].horizontalAddress, 700);
}

TEST(PageComposition, KeepsTheFirst16Regions) {
    SubtitleDecoder decoder;
    std::vector<PageEntry> entries;
    for (uint8_t i = 0; i < 20; ++i) entries.push_back({i, i, 0});
    Decode(decoder, PesData({PageCompositionSegment(entries)}));
    ASSERT_EQ(decoder.page.regionCount, 16);
    EXPECT_EQ(decoder.page.regions[15].regionId, 15);
}

TEST(PageComposition, ANewCompositionReplacesTheOldList) {
    SubtitleDecoder decoder;
    Decode(decoder, PesData({PageCompositionSegment({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}})}));
    Decode(decoder, PesData({PageCompositionSegment({{8, 5, 5}})}));
    ASSERT_EQ(decoder.page.regionCount, 1);
    EXPECT_EQ(decoder.page.regions[0].regionId, 8);
    EXPECT_EQ(decoder.page.regions[1].regionId, 0);
    EXPECT_EQ(decoder.page.regions[2].horizontalAddress, 0);
}

TEST(PageComposition, EntryRunningPastTheSegmentIsTakenWithinTheData) {
    // segment_length 4 covers the fixed fields and 2 bytes of the entry; the
    // entry's other bytes are the ones that follow in the data.
    SubtitleDecoder decoder;
    Bytes data = PesData({Segment(0x10, PageCompositionBody({{6, 0x0102, 0x0304}}), kPage, 4)}, false);
    EXPECT_EQ(Decode(decoder, data), DecodeResult::NoEndOfDisplaySet);
    ASSERT_EQ(decoder.page.regionCount, 1);
    EXPECT_EQ(decoder.page.regions[0].horizontalAddress, 0x0102);
    EXPECT_EQ(decoder.page.regions[0].verticalAddress, 0x0304);

    // With the entry cut at the end of the data it is not taken.
    Bytes cut(data.begin(), data.end() - 1);
    SubtitleDecoder other;
    ShowSomething(other);
    Decode(other, cut);
    EXPECT_EQ(other.page.regionCount, 0);
    EXPECT_EQ(other.pageCleared, 1);
}

TEST(PageComposition, FixedFieldsPastTheDataSkipTheSegment) {
    SubtitleDecoder decoder;
    ShowSomething(decoder);
    uint8_t timeOut = 77;
    Bytes data{0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x00, 0x05};
    Decode(decoder, data, &timeOut);
    EXPECT_EQ(timeOut, 77);
    EXPECT_EQ(decoder.pageCleared, 0);
}

TEST(PageComposition, EmptyPageClearsOnce) {
    SubtitleDecoder decoder;
    ShowSomething(decoder);
    decoder.clearRect = ClearRect{10, 20, 30, 40};
    Decode(decoder, PesData({PageCompositionSegment({})}));
    EXPECT_EQ(decoder.pageCleared, 1);
    EXPECT_EQ(Pixel(decoder, 30, 10), 0u);
    EXPECT_EQ(Pixel(decoder, 39, 19), 0u);
    EXPECT_EQ(Pixel(decoder, 40, 19), Argb(1, 2, 3, 255));
    EXPECT_EQ(Pixel(decoder, 39, 20), Argb(1, 2, 3, 255));
    EXPECT_EQ(Pixel(decoder, 29, 10), Argb(1, 2, 3, 255));
    EXPECT_EQ(OpaqueCount(decoder), 720 * 576 - 100);

    // Already cleared: a second empty page changes nothing.
    decoder.clearRect = ClearRect{0, 576, 0, 720};
    Decode(decoder, PesData({PageCompositionSegment({})}));
    EXPECT_EQ(OpaqueCount(decoder), 720 * 576 - 100);
}

TEST(PageComposition, ClearRectBeyondTheBitmapIsClipped) {
    SubtitleDecoder decoder;
    ShowSomething(decoder);
    decoder.clearRect = ClearRect{-50, 100000, -7, 65535 + 720};
    Decode(decoder, PesData({PageCompositionSegment({})}));
    EXPECT_EQ(OpaqueCount(decoder), 0);
}

TEST(PageComposition, ListingRegionsClearsNothing) {
    SubtitleDecoder decoder;
    ShowSomething(decoder);
    Decode(decoder, PesData({PageCompositionSegment({{1, 0, 0}})}));
    EXPECT_EQ(decoder.pageCleared, 0);
    EXPECT_EQ(OpaqueCount(decoder), 720 * 576);
}

}  // namespace
}  // namespace kelvane::test
