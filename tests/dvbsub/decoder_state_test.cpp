// Fresh decoder state, default CLUTs, LookUpColour and Reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

// Checks the decoder's state at its two ends: as constructed and after Reset, which must match.
// Between them come the default CLUTs and LookUpColour, the static function that turns a pixel
// code into a colour for a CLUT of a given size. The look-up is tested first on a CLUT whose
// colours reveal the chosen entry, then on the defaults. The Reset test decodes a complete display
// set first, so that page, region slots, CLUT slots, store and bitmap all have something to lose.
TEST(DecoderState, FreshDecoderShowsAnEmpty720x576Page) {
    SubtitleDecoder decoder;
    EXPECT_EQ(decoder.PageCleared(), 1);
    EXPECT_FALSE(decoder.Greyscale());
    EXPECT_EQ(decoder.BitmapWidth(), 720);
    EXPECT_EQ(decoder.BitmapHeight(), 576);
    EXPECT_EQ(Internals(decoder).lastRegionSlot, -1);
    EXPECT_EQ(Internals(decoder).lastClutSlot, -1);
    EXPECT_EQ(decoder.Page().regionCount, 0);
    EXPECT_TRUE(decoder.ShownRegions().empty());
    EXPECT_EQ(decoder.StoreBytesUsed(), 0u);
    for (int i = 0; i < 720 * 576; ++i) ASSERT_EQ(decoder.Pixels()[i], 0u) << i;
}

TEST(DecoderState, DefaultClutEntries) {
    SubtitleDecoder decoder;
    struct Case {
        // The reference leads to the decoder's own record, not into the temporary that Internals
        // returns, so it stays valid as long as the decoder lives.
        const ClutRecord& clut;
        int entry;
        uint32_t pixel;
    } cases[] = {
        {Internals(decoder).defaultClut256, 0x00, Argb(0, 0, 0, 0)},
        {Internals(decoder).defaultClut256, 0x01, Argb(255, 0, 0, 64)},
        {Internals(decoder).defaultClut256, 0x07, Argb(255, 255, 255, 64)},
        {Internals(decoder).defaultClut256, 0x10, Argb(170, 0, 0, 255)},
        {Internals(decoder).defaultClut256, 0x09, Argb(85, 0, 0, 128)},
        {Internals(decoder).defaultClut256, 0x77, Argb(255, 255, 255, 255)},
        {Internals(decoder).defaultClut256, 0x80, Argb(127, 127, 127, 255)},
        {Internals(decoder).defaultClut256, 0x88, Argb(0, 0, 0, 255)},
        {Internals(decoder).defaultClut256, 0xFF, Argb(128, 128, 128, 255)},
        {Internals(decoder).defaultClut256, 0xF7, Argb(255, 255, 255, 255)},
        {Internals(decoder).defaultClut16, 0, Argb(0, 0, 0, 0)},
        {Internals(decoder).defaultClut16, 1, Argb(255, 0, 0, 255)},
        {Internals(decoder).defaultClut16, 2, Argb(0, 255, 0, 255)},
        {Internals(decoder).defaultClut16, 4, Argb(0, 0, 255, 255)},
        {Internals(decoder).defaultClut16, 7, Argb(255, 255, 255, 255)},
        {Internals(decoder).defaultClut16, 8, Argb(0, 0, 0, 255)},
        {Internals(decoder).defaultClut16, 9, Argb(128, 0, 0, 255)},
        {Internals(decoder).defaultClut16, 15, Argb(128, 128, 128, 255)},
        {Internals(decoder).defaultClut4, 0, Argb(0, 0, 0, 0)},
        {Internals(decoder).defaultClut4, 1, Argb(255, 255, 255, 255)},
        {Internals(decoder).defaultClut4, 2, Argb(0, 0, 0, 255)},
        {Internals(decoder).defaultClut4, 3, Argb(128, 128, 128, 255)},
    };
    EXPECT_EQ(Internals(decoder).defaultClut256.entryCount, 256);
    EXPECT_EQ(Internals(decoder).defaultClut16.entryCount, 16);
    EXPECT_EQ(Internals(decoder).defaultClut4.entryCount, 4);
    // In the 256-entry table entries 1 and 7 have alpha 64, and bit 3 alone gives 128, as in 0x09.
    // One colour's bits add up: 85 in 0x09 and 170 in 0x10 make the 255 of 0x77.
    for (const Case& c : cases) {
        EXPECT_EQ(c.clut.entries[c.entry], c.pixel) << "entry " << c.entry << " of " << c.clut.entryCount;
    }
}

// A CLUT whose entry i is the pixel i with alpha 255, so a look-up shows
// which entry it took.
ClutRecord IndexClut(uint16_t entryCount) {
    ClutRecord clut{};
    clut.inUse = 1;
    clut.entryCount = entryCount;
    // All 256 entries are filled whatever entryCount says, so an index past the count would show
    // up as a colour. Alpha 255 also keeps entry 0, 0xFF000000, apart from the plain 0 of a failed
    // look-up.
    for (uint32_t i = 0; i < 256; ++i) clut.entries[i] = 0xFF000000u | i;
    return clut;
}

// Widening repeats bits: 2-bit code 1 becomes 0x7 or 0x77, and 4-bit 13 becomes 0xDD. Narrowing to
// 4 entries keeps the top bit and joins the lower three by OR, so 0x9 (1 and 001) gives 3 and 0x4
// gives 1. An 8-bit code is first cut to its high nibble: 0x9F acts as 9, 0x0F as 0.
TEST(DecoderState, LookUpColourMapsAndReducesCodes) {
    struct Case {
        uint16_t entryCount;
        uint8_t code;
        int codeBits;
        int entry;  // -1: colour 0
    } cases[] = {
        {4, 2, 2, 2},         {16, 1, 2, 0x7},   {16, 2, 2, 0x8}, {16, 3, 2, 0xF},    {256, 1, 2, 0x77},
        {256, 2, 2, 0x88},    {256, 3, 2, 0xFF}, {256, 0, 2, 0},  {4, 0x8, 4, 2},     {4, 0x9, 4, 3},
        {4, 0x4, 4, 1},       {4, 0x1, 4, 1},    {16, 13, 4, 13}, {256, 13, 4, 0xDD}, {256, 0, 4, 0},
        {4, 0x9F, 8, 3},      {4, 0x80, 8, 2},   {4, 0x0F, 8, 0}, {4, 0x10, 8, 1},    {16, 0x9F, 8, 9},
        {256, 0x9F, 8, 0x9F}, {6, 1, 2, -1},     {6, 7, 4, -1},   {6, 0x9F, 8, -1},   {0, 1, 4, -1},
        {256, 1, 3, -1},
    };
    for (const Case& c : cases) {
        ClutRecord clut = IndexClut(c.entryCount);
        // Colour 0 is expected for sizes other than 4, 16 and 256, and for a code width other than
        // 2, 4 or 8 bits.
        uint32_t expected = c.entry < 0 ? 0u : clut.entries[c.entry];
        EXPECT_EQ(SubtitleDecoder::LookUpColour(clut, c.code, c.codeBits), expected)
            << "n " << c.entryCount << " code " << int{c.code} << " bits " << c.codeBits;
    }
}

TEST(DecoderState, LookUpColourInDefaultCluts) {
    SubtitleDecoder decoder;
    EXPECT_EQ(SubtitleDecoder::LookUpColour(Internals(decoder).defaultClut256, 1, 2), Argb(255, 255, 255, 255));
    EXPECT_EQ(SubtitleDecoder::LookUpColour(Internals(decoder).defaultClut256, 13, 4),
              Internals(decoder).defaultClut256.entries[0xDD]);
    // 0x9F is cut to 9 and then to entry 3, the grey. In the 16-entry table below it stops at
    // entry 9, the dark red.
    EXPECT_EQ(SubtitleDecoder::LookUpColour(Internals(decoder).defaultClut4, 0x9F, 8), Argb(128, 128, 128, 255));
    EXPECT_EQ(SubtitleDecoder::LookUpColour(Internals(decoder).defaultClut16, 0x9F, 8), Argb(128, 0, 0, 255));
}

// Reset (Rewind) goes back to the state at construction: no page, regions
// or defined CLUTs, no store memory, a transparent 720 x 576 bitmap.
TEST(DecoderState, ResetReturnsToTheStateAtConstruction) {
    SubtitleDecoder decoder;
    RegionSpec region;
    region.objects = {{7, 0, 0}};
    Bytes window{0x08};
    // Display size less one, then the window's left, right, top and bottom. The region at 10, 10
    // therefore lands at 100 + 10, 50 + 10, the pixel checked before Reset.
    for (uint16_t value : {1919, 1079, 100, 1819, 50, 1029}) Put16(window, value);
    Decode(decoder,
           PesData({Segment(0x14, window), PageCompositionSegment({{1, 10, 10}}), RegionCompositionSegment(region),
                    ClutDefinitionSegment(5, {{1, 0x20, 200, 128, 128, 0}}),
                    ObjectDataSegment(7, Bits("00010010 00000001 00000000 00000000 11110000")), EndOfDisplaySet()}));
    // These two must hold before Reset, or the checks after it would pass on a decoder that never
    // drew anything. ASSERT ends the test here if they do not.
    ASSERT_EQ(decoder.PageCleared(), 0);
    ASSERT_EQ(Pixel(decoder, 110, 60), Argb(200, 200, 200, 255));

    decoder.Reset();

    SubtitleDecoder fresh;
    EXPECT_EQ(decoder.PageCleared(), 1);
    EXPECT_EQ(decoder.Page().regionCount, 0);
    // The region list itself is cleared too, not just hidden behind a count of 0.
    EXPECT_EQ(decoder.Page().regions[0].regionId, 0);
    for (const RegionRecord& slot : Internals(decoder).regionSlots) {
        EXPECT_EQ(slot.inUse, 0);
        EXPECT_EQ(slot.objectCount, 0);
        EXPECT_EQ(slot.regionId, 0);
    }
    for (const ClutRecord& clut : Internals(decoder).clutSlots) {
        EXPECT_EQ(clut.inUse, 0);
        EXPECT_EQ(clut.entryCount, 0);
        // Entry 1 held the 200 grey. It has to go because a slot taken by a new CLUT id keeps the
        // entries it had.
        EXPECT_EQ(clut.entries[1], 0u);
    }
    EXPECT_EQ(Internals(decoder).lastRegionSlot, -1);
    EXPECT_EQ(Internals(decoder).lastClutSlot, -1);
    EXPECT_EQ(decoder.StoreBytesUsed(), 0u);
    EXPECT_TRUE(decoder.ShownRegions().empty());
    EXPECT_EQ(decoder.BitmapWidth(), 720);
    EXPECT_EQ(decoder.BitmapHeight(), 576);
    EXPECT_EQ(decoder.WindowLeft(), 0);
    EXPECT_EQ(decoder.WindowTop(), 0);
    EXPECT_EQ(OpaqueCount(decoder), 0);
    // Whole pixels are compared with a fresh decoder's, so colour bits left under alpha 0 would
    // also be found.
    EXPECT_TRUE(std::equal(decoder.Pixels(), decoder.Pixels() + 720 * 576, fresh.Pixels()));
}

}  // namespace
}  // namespace kelvane::test
