// PES data that lost bytes on its way: the segments before the loss are
// applied, the walk finds the next segment after it, and an object whose
// data was cut keeps the lines that arrived.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"

namespace kelvane::test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 16;
constexpr int kSecondTop = 100;  // region 2 lies below region 1
constexpr uint8_t kRed = 1;
constexpr uint8_t kGreen = 2;
constexpr int32_t kLine = 7;           // bytes of one Line8 of kWidth pixels
constexpr int32_t kObjectHeader = 13;  // segment header and object data fields

// A display set of two regions, each showing one object of 16 lines of
// one colour, and where its segments start in the PES data.
struct DisplaySet {
    Bytes data;
    int32_t object1 = 0;
    int32_t object2 = 0;
    int32_t end = 0;  // the end of display set segment
};

Bytes Field(uint8_t code) {
    Bytes out;
    for (int i = 0; i < kHeight / 2; ++i) {
        const Bytes line = Line8(code, kWidth);
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

DisplaySet TwoRegions() {
    RegionSpec first;
    first.regionId = 1;
    first.width = kWidth;
    first.height = kHeight;
    first.objects = {{1, 0, 0}};
    RegionSpec second = first;
    second.regionId = 2;
    second.objects = {{2, 0, 0}};
    const Bytes head[] = {
        PageCompositionSegment({{1, 0, 0}, {2, 0, kSecondTop}}),
        RegionCompositionSegment(first),
        RegionCompositionSegment(second),
        ClutDefinitionSegment(5, {{kRed, 0x20, 82, 240, 90, 0}, {kGreen, 0x20, 145, 34, 54, 0}}),
    };
    DisplaySet set;
    set.data = {0x20, 0x00};
    for (const Bytes& s : head) set.data.insert(set.data.end(), s.begin(), s.end());
    set.object1 = static_cast<int32_t>(set.data.size());
    const Bytes object1 = ObjectDataSegment(1, Field(kRed), Field(kRed));
    set.data.insert(set.data.end(), object1.begin(), object1.end());
    set.object2 = static_cast<int32_t>(set.data.size());
    const Bytes object2 = ObjectDataSegment(2, Field(kGreen), Field(kGreen));
    set.data.insert(set.data.end(), object2.begin(), object2.end());
    set.end = static_cast<int32_t>(set.data.size());
    const Bytes end = EndOfDisplaySet();
    set.data.insert(set.data.end(), end.begin(), end.end());
    set.data.push_back(0xFF);
    return set;
}

// The rows of a region that show its object's colour, the others transparent.
std::vector<bool> VisibleRows(const SubtitleDecoder& decoder, int top) {
    std::vector<bool> rows;
    for (int y = top; y < top + kHeight; ++y) {
        int visible = 0;
        for (int x = 0; x < kWidth; ++x) visible += (Pixel(decoder, x, y) >> 24) != 0;
        EXPECT_TRUE(visible == 0 || visible == kWidth) << "row " << y << " drawn in part";
        rows.push_back(visible == kWidth);
    }
    return rows;
}

std::vector<bool> Rows(std::initializer_list<int> drawn) {
    std::vector<bool> rows(kHeight, false);
    for (int y : drawn) rows[y] = true;
    return rows;
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<bool> kAll(kHeight, true);
const std::vector<bool> kNone(kHeight, false);

TEST(DamagedPes, SegmentsAroundTheMissingDataAreApplied) {
    const DisplaySet set = TwoRegions();
    struct Case {
        const char* name;
        int32_t lostFrom;  // bytes [lostFrom, lostTo) of the data did not arrive
        int32_t lostTo;
        DecodeResult result;
        std::vector<bool> first;  // rows of region 1 drawn
        std::vector<bool> second;
        uint32_t cut;
    };
    // The first field's lines start at object + kObjectHeader, the second
    // field's 8 lines later.
    const int32_t secondField = kObjectHeader + 8 * kLine;
    const Case cases[] = {
        {"nothing lost", 0, 0, DecodeResult::EndOfDisplaySet, kAll, kAll, 0},
        {"a whole segment lost between the others", set.object2, set.end, DecodeResult::EndOfDisplaySet, kAll, kNone,
         0},
        // Lines 0, 2 and 4 came; the rest of the object lies in the gap.
        // Whether rows 1, 3 and 5 repeat them is left to the object's
        // decoding; nothing below them is drawn.
        {"cut in the first field of object 1", set.object1 + kObjectHeader + 3 * kLine + 2, set.object2 - 10,
         DecodeResult::EndOfDisplaySet, Rows({0, 2, 4}), kAll, 1},
        {"cut in the second field of object 1 through the start of object 2", set.object1 + secondField + 4 * kLine + 3,
         set.object2 + 40, DecodeResult::EndOfDisplaySet, Rows({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14}), kNone, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data(set.data.begin(), set.data.begin() + (c.lostTo > 0 ? c.lostFrom : set.data.size()));
        if (c.lostTo > 0) data.insert(data.end(), set.data.begin() + c.lostTo, set.data.end());
        const std::vector<int32_t> gaps = c.lostTo > 0 ? std::vector<int32_t>{c.lostFrom} : std::vector<int32_t>{};
        SubtitleDecoder decoder;
        uint8_t timeOut = 0;
        EXPECT_EQ(decoder.DecodePesData(data.data(), static_cast<int32_t>(data.size()), gaps, kPage, kPage, &timeOut),
                  c.result);
        std::vector<bool> first = VisibleRows(decoder, 0);
        if (c.cut > 0 && c.first != kAll) {
            // Rows of the second field next to the ones that came may repeat them.
            for (int y = 1; y < kHeight; y += 2) {
                if (!c.first[y] && c.first[y - 1]) first[y] = false;
            }
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(VisibleRows(decoder, kSecondTop), c.second);
        EXPECT_EQ(decoder.Drops().cut, c.cut);
        EXPECT_EQ(decoder.Drops().badLength, 0u);
    }
}

TEST(DamagedPes, AShortEndKeepsTheLinesThatCame) {
    const DisplaySet set = TwoRegions();
    // The data stops 6 lines into object 2's first field.
    const int32_t length = set.object2 + kObjectHeader + 6 * kLine + 2;
    const Bytes data(set.data.begin(), set.data.begin() + length);
    const std::vector<int32_t> gaps{length};
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    EXPECT_EQ(decoder.DecodePesData(data.data(), length, gaps, kPage, kPage, &timeOut),
              DecodeResult::NoEndOfDisplaySet);
    EXPECT_EQ(VisibleRows(decoder, 0), kAll);
    std::vector<bool> second = VisibleRows(decoder, kSecondTop);
    for (int y = 1; y < 12; y += 2) second[y] = false;  // may repeat the lines above
    EXPECT_EQ(second, Rows({0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(decoder.Drops().cut, 1u);
    // Without the mark, the same data has a segment whose length is wrong.
    SubtitleDecoder plain;
    EXPECT_EQ(plain.DecodePesData(data.data(), length, {}, kPage, kPage, &timeOut), DecodeResult::NoEndOfDisplaySet);
    EXPECT_EQ(plain.Drops().cut, 0u);
    EXPECT_EQ(plain.Drops().badLength, 1u);
}

// After missing data the walk takes up only a sync_byte that starts a
// segment of one of the pages whose length fits the data that follows.
TEST(DamagedPes, TheWalkResumesOnlyAtASegmentThatFits) {
    const Bytes end = EndOfDisplaySet();
    struct Case {
        const char* name;
        Bytes afterGap;
        DecodeResult result;
    };
    const Case cases[] = {
        {"end of display set", end, DecodeResult::EndOfDisplaySet},
        {"after stray bytes", Join({0x12, 0x0F, 0x00}, end), DecodeResult::EndOfDisplaySet},
        {"a sync_byte of another page first", Join(Segment(0x80, {}, 9), end), DecodeResult::EndOfDisplaySet},
        {"a length past the data first", Join({0x0F, 0x80, 0x00, 0x01, 0x00, 0x40}, end),
         DecodeResult::EndOfDisplaySet},
        {"a reserved segment_type first", Join(Segment(0x30, {}), end), DecodeResult::EndOfDisplaySet},
        {"only a segment of another page", Segment(0x80, {}, 9), DecodeResult::NoEndOfDisplaySet},
        {"a header cut by the end", Bytes{0x0F, 0x80, 0x00}, DecodeResult::NoEndOfDisplaySet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = PesData({PageCompositionSegment({})}, false);
        const std::vector<int32_t> gaps{static_cast<int32_t>(data.size())};
        data.insert(data.end(), c.afterGap.begin(), c.afterGap.end());
        SubtitleDecoder decoder;
        uint8_t timeOut = 0;
        EXPECT_EQ(decoder.DecodePesData(data.data(), static_cast<int32_t>(data.size()), gaps, kPage, kPage, &timeOut),
                  c.result);
    }
}

TEST(DamagedPes, SegmentsDroppedAreCountedByCause) {
    struct Case {
        const char* name;
        Bytes data;
        std::vector<int32_t> gaps;
        SegmentDrops drops;
    };
    const Bytes page = PageCompositionSegment({});
    const Case cases[] = {
        {"reserved types, any page",
         PesData({Segment(0x17, {1}), Segment(0x7F, {}, 9), Segment(0xF0, {})}),
         {},
         {0, 3, 0}},
        {"private data and stuffing", PesData({Segment(0x81, {1}), Segment(0xFF, {})}), {}, {0, 0, 0}},
        {"a length past the end", PesData({page, Segment(0x10, {0, 0}, kPage, 40)}, false), {}, {1, 0, 0}},
        {"a segment that runs into a gap", PesData({page, page}, false), {17}, {0, 0, 1}},
        {"a header that runs into a gap", PesData({page, page}, false), {12}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleDecoder decoder;
        uint8_t timeOut = 0;
        decoder.DecodePesData(c.data.data(), static_cast<int32_t>(c.data.size()), c.gaps, kPage, kPage, &timeOut);
        EXPECT_EQ(decoder.Drops().badLength, c.drops.badLength);
        EXPECT_EQ(decoder.Drops().unknownType, c.drops.unknownType);
        EXPECT_EQ(decoder.Drops().cut, c.drops.cut);
    }
}

}  // namespace
}  // namespace kelvane::test
