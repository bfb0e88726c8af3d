// Result codes of the segment walk, page ids, truncated segments.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"

namespace kelvane::test {
namespace {

TEST(SegmentWalk, ResultCodes) {
    struct Case {
        const char* name;
        Bytes data;
        uint16_t compositionPageId;
        uint16_t ancillaryPageId;
        DecodeResult result;
    } cases[] = {
        {"end of display set", {0x20, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00}, 1, 1, DecodeResult::EndOfDisplaySet},
        {"ancillary page's end", {0x20, 0x00, 0x0F, 0x80, 0x00, 0x03, 0x00, 0x00}, 2, 3, DecodeResult::EndOfDisplaySet},
        {"another page's end", {0x20, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00}, 2, 3, DecodeResult::NoEndOfDisplaySet},
        {"end marker only", {0x20, 0x00, 0xFF}, 1, 1, DecodeResult::NoEndOfDisplaySet},
        {"no segment", {0x20, 0x00}, 1, 1, DecodeResult::NoEndOfDisplaySet},
        {"wrong data_identifier",
         {0x21, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00},
         1,
         1,
         DecodeResult::NotSubtitleData},
        {"wrong subtitle_stream_id",
         {0x20, 0x01, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00},
         1,
         1,
         DecodeResult::NotSubtitleData},
        {"one byte", {0x20}, 1, 1, DecodeResult::NotSubtitleData},
        {"empty", {}, 1, 1, DecodeResult::NotSubtitleData},
        {"short header", {0x20, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00}, 1, 1, DecodeResult::NoEndOfDisplaySet},
        {"length past the data",
         {0x20, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x01},
         1,
         1,
         DecodeResult::NoEndOfDisplaySet},
        {"stuffing then end",
         {0x20, 0x00, 0x0F, 0xFF, 0x00, 0x01, 0x00, 0x02, 0xAA, 0xBB, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00},
         1,
         1,
         DecodeResult::EndOfDisplaySet},
        {"chain broken before end",
         {0x20, 0x00, 0x0F, 0xFF, 0x00, 0x01, 0x00, 0x00, 0xFF, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00},
         1,
         1,
         DecodeResult::NoEndOfDisplaySet},
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        uint8_t timeOut = 99;
        DecodeResult result = decoder.DecodePesData(c.data.data(), static_cast<int32_t>(c.data.size()),
                                                    c.compositionPageId, c.ancillaryPageId, &timeOut);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(timeOut, 99) << c.name;
    }
}

TEST(SegmentWalk, NullDataIsNotSubtitleData) {
    SubtitleDecoder decoder;
    EXPECT_EQ(decoder.DecodePesData(nullptr, 8, 1, 1, nullptr), DecodeResult::NotSubtitleData);
}

TEST(SegmentWalk, SegmentsOfOtherPagesAreSkipped) {
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    Bytes data = PesData({Segment(0x10, PageCompositionBody({{1, 0, 0}}, 9), 7),
                          Segment(0x14, DisplayDefinitionBody(1920, 1080), 7), Segment(0x80, {}, 7),
                          PageCompositionSegment({{2, 0, 0}}, 4), EndOfDisplaySet()});
    EXPECT_EQ(Decode(decoder, data, &timeOut), DecodeResult::EndOfDisplaySet);
    EXPECT_EQ(timeOut, 4);
    EXPECT_EQ(decoder.BitmapWidth(), 720);
    ASSERT_EQ(decoder.Page().regionCount, 1);
    EXPECT_EQ(decoder.Page().regions[0].regionId, 2);
}

TEST(SegmentWalk, NothingAfterTheEndOfDisplaySetIsApplied) {
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    Bytes data = PesData(
        {PageCompositionSegment({{1, 0, 0}}, 3), EndOfDisplaySet(), PageCompositionSegment({{2, 0, 0}, {3, 0, 0}}, 8)});
    EXPECT_EQ(Decode(decoder, data, &timeOut), DecodeResult::EndOfDisplaySet);
    EXPECT_EQ(timeOut, 3);
    EXPECT_EQ(decoder.Page().regionCount, 1);
}

TEST(SegmentWalk, SegmentsBeforeATruncatedOneStayApplied) {
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    Bytes data = PesData({PageCompositionSegment({{1, 0, 0}}, 3)}, false);
    Bytes truncated = PageCompositionSegment({{2, 0, 0}, {3, 0, 0}}, 8);
    truncated.pop_back();
    data.insert(data.end(), truncated.begin(), truncated.end());
    EXPECT_EQ(Decode(decoder, data, &timeOut), DecodeResult::NoEndOfDisplaySet);
    EXPECT_EQ(timeOut, 3);
    ASSERT_EQ(decoder.Page().regionCount, 1);
    EXPECT_EQ(decoder.Page().regions[0].regionId, 1);
}

// Every prefix of a full display set decodes without reading past its end
// (the sanitizers watch the reads) and applies only what it holds.
TEST(SegmentWalk, EveryTruncationOfADisplaySetIsSafe) {
    RegionSpec region;
    region.fill = true;
    region.objects = {{7, 0, 0}};
    Bytes full =
        PesData({Segment(0x14, DisplayDefinitionBody(720, 576)), PageCompositionSegment({{1, 10, 10}}),
                 RegionCompositionSegment(region),
                 ClutDefinitionSegment(5, {{1, 0x20, 200, 128, 128, 0}, {2, 0x20, 90, 128, 128, 0, false}}),
                 ObjectDataSegment(7, Bits("00010010 00000001 00000000 00000000 11110000")), EndOfDisplaySet()});
    for (size_t length = 0; length <= full.size(); ++length) {
        SubtitleDecoder decoder;
        Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        DecodeResult result = decoder.DecodePesData(prefix.data(), static_cast<int32_t>(length), kPage, kPage, nullptr);
        // The end of display set takes the last 6 bytes before the marker.
        bool complete = length >= full.size() - 1;
        bool objectDrawn = length >= full.size() - 7;
        EXPECT_EQ(result == DecodeResult::EndOfDisplaySet, complete) << length;
        EXPECT_EQ(decoder.PageCleared() == 0, objectDrawn) << length;
    }
}

}  // namespace
}  // namespace kelvane::test
