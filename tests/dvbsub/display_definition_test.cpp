// Display definition segments: bitmap size, the size cap and display windows.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

// Sends display definition segments and checks what they do to the bitmap and to the origin of the
// page in it. This helper builds a body with a window, and the tests without one write theirs by
// hand or take DisplayDefinitionBody. Size changes, rejected sizes and cut bodies each start from
// a fresh 720 x 576 decoder. The window test instead keeps one decoder through several
// definitions, because it checks that a page already shown is drawn again after each change.
Bytes WindowedBody(uint16_t width, uint16_t height, uint16_t left, uint16_t right, uint16_t top, uint16_t bottom) {
    Bytes body{0x08};
    // Sizes are sent less one, so 1920 goes out as 1919. The window's edges are sent as they are
    // and both belong to it: 960 to 1679 is 720 pixels.
    Put16(body, width - 1u);
    Put16(body, height - 1u);
    Put16(body, left);
    Put16(body, right);
    Put16(body, top);
    Put16(body, bottom);
    return body;
}

TEST(DisplayDefinition, BitmapSizeAndReplacement) {
    struct Case {
        uint16_t width, height;
        int32_t bitmapWidth, bitmapHeight;
        bool sameBuffer;
        bool pixelsKept;
    } cases[] = {
        {720, 576, 720, 576, true, true},
        {576, 720, 576, 720, true, true},  // same product: same pixels, other shape
        {1920, 1080, 1920, 1080, false, false},
        {4096, 4096, 4096, 4096, false, false},
        {4097, 100, 720, 576, true, true},  // over the cap: ignored
        {100, 4097, 720, 576, true, true},
        {65535, 65535, 720, 576, true, true},
        {1, 1, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        // A marker pixel, not 0 in any channel, tells a kept bitmap from a cleared one.
        decoder.Pixels()[0] = Argb(1, 2, 3, 4);
        // Held for comparing addresses only. The buffer may be replaced by the decode, so it must
        // not be read through this pointer afterwards.
        const uint32_t* before = decoder.Pixels();
        Bytes body{0x00};
        Put16(body, c.width - 1u);
        Put16(body, c.height - 1u);
        Decode(decoder, PesData({Segment(0x14, body)}));
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(decoder.BitmapWidth(), c.bitmapWidth) << what;
        EXPECT_EQ(decoder.BitmapHeight(), c.bitmapHeight) << what;
        EXPECT_EQ(decoder.Pixels() == before, c.sameBuffer) << what;
        if (c.pixelsKept) {
            EXPECT_EQ(decoder.Pixels()[0], Argb(1, 2, 3, 4)) << what;
        } else {
            EXPECT_EQ(OpaqueCount(decoder), 0) << what;
            EXPECT_EQ(decoder.Pixels()[0], 0u) << what;
        }
    }
}

// The first body has 4 of its 5 bytes and the second 12 of 13. In the second, width and height are
// complete, yet the size stays at 720: no field takes effect until all have been read.
TEST(DisplayDefinition, TruncatedFieldsSkipTheSegment) {
    struct Case {
        Bytes body;
    } cases[] = {
        {{0x00, 0x07, 0x7F, 0x04}},                                                  // display_height cut
        {{0x08, 0x07, 0x7F, 0x04, 0x37, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}},  // window cut
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        // The length matches the short body, so the segment passes as fitting the data and the
        // shortage appears only inside its fields.
        Bytes data{0x20, 0x00, 0x0F, 0x14, 0x00, 0x01, 0x00, static_cast<uint8_t>(c.body.size())};
        data.insert(data.end(), c.body.begin(), c.body.end());
        Decode(decoder, data);
        EXPECT_EQ(decoder.BitmapWidth(), 720);
        EXPECT_EQ(decoder.WindowLeft(), 0);
    }
}

TEST(DisplayDefinition, WindowOffsetsWhatThePageDraws) {
    SubtitleDecoder decoder;
    // Filling the slot directly, under the id the region uses, gives codes 0x9A and 0x01 known
    // colours without a CLUT definition. With 256 entries an 8-bit code is its own index.
    ClutRecord& clut = Internals(decoder).clutSlots[0];
    clut.inUse = 1;
    clut.clutId = 5;
    clut.entryCount = 256;
    clut.entries[0x9A] = Argb(9, 9, 9, 255);
    clut.entries[0x01] = Argb(1, 1, 1, 255);
    RegionSpec region;
    region.fill = true;
    region.code8 = 0x9A;
    region.width = 4;
    region.height = 2;
    region.objects = {{7, 1, 0}};
    Decode(decoder,
           PesData({Segment(0x14, WindowedBody(1920, 1080, 960, 1679, 540, 1079)),
                    PageCompositionSegment({{1, 10, 20}}), RegionCompositionSegment(region),
                    ObjectDataSegment(7, Bits("00010010 00000001 00000000 00000000 11110000")), EndOfDisplaySet()}));
    EXPECT_EQ(decoder.BitmapWidth(), 1920);
    EXPECT_EQ(decoder.BitmapHeight(), 1080);
    EXPECT_EQ(decoder.WindowLeft(), 960);
    EXPECT_EQ(decoder.WindowTop(), 540);
    // Window origin plus region address: 960 + 10, 540 + 20. The object sits one pixel further
    // right, at 971.
    EXPECT_EQ(Pixel(decoder, 970, 560), Argb(9, 9, 9, 255));
    EXPECT_EQ(Pixel(decoder, 971, 560), Argb(1, 1, 1, 255));
    // The object has one coded line, and it shows on both rows of the region.
    EXPECT_EQ(Pixel(decoder, 971, 561), Argb(1, 1, 1, 255));
    EXPECT_EQ(Pixel(decoder, 973, 561), Argb(9, 9, 9, 255));
    EXPECT_EQ(OpaqueCount(decoder), 8);
    ASSERT_EQ(decoder.ShownRegions().size(), 1u);
    EXPECT_EQ(decoder.ShownRegions()[0].regionId, 1);
    // Right and bottom lie just outside the region: 970 + 4 and 560 + 2.
    EXPECT_EQ(decoder.ShownRegions()[0].rect, (PixelRect{970, 560, 974, 562}));

    // A later definition without a window drops the offset: the same region
    // is shown at its page address.
    Decode(decoder, PesData({Segment(0x14, DisplayDefinitionBody(1920, 1080))}));
    EXPECT_EQ(decoder.WindowLeft(), 0);
    EXPECT_EQ(decoder.WindowTop(), 0);
    EXPECT_EQ(Pixel(decoder, 11, 21), Argb(1, 1, 1, 255));
    // Still 8, the region's 4 x 2 pixels, so the copy at the old window position was erased.
    EXPECT_EQ(OpaqueCount(decoder), 8);

    // A new page size shows it again in the new bitmap.
    Decode(decoder, PesData({Segment(0x14, DisplayDefinitionBody(720, 576))}));
    EXPECT_EQ(Pixel(decoder, 11, 21), Argb(1, 1, 1, 255));
    EXPECT_EQ(OpaqueCount(decoder), 8);

    // A page composition without regions takes the last one off the screen.
    Decode(decoder, PesData({PageCompositionSegment({}), EndOfDisplaySet()}));
    EXPECT_EQ(OpaqueCount(decoder), 0);
}

}  // namespace
}  // namespace kelvane::test
