// CLUT definition segments and the YCrCbT conversion.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

// Feeds hand-built CLUT definition segments to a decoder and reads the resulting slot through
// Internals, since the entries, counts and slot numbers are checked as stored state, not as drawn
// pixels. The conversion is checked first on its own, and later tests use ConvertYCrCbT to work
// out some of their expected pixels. The rest follow an entry from its bytes to its place in a
// slot: range and transparency, table size, slot choice, and data that ends early. A fresh decoder
// puts its first definition in slot 0, which is why most checks look there.
TEST(ClutDefinition, ConvertYCrCbT) {
    struct Case {
        // Alpha is 255 - T. For 82, 240, 90 red is 82 + 1.402 * 112 = 239.02, kept as 239, and
        // blue is 82 - 1.772 * 38 = 14.66, kept as 14 where rounding would give 15.
        uint8_t y, cr, cb, t;
        uint32_t pixel;
    } cases[] = {
        {235, 128, 128, 0, Argb(235, 235, 235, 255)},
        {82, 240, 90, 0, Argb(239, 15, 14, 255)},
        {41, 110, 240, 0, Argb(15, 15, 239, 255)},
        {255, 255, 255, 0, Argb(255, 120, 255, 255)},  // red and blue clamp high
        {0, 0, 0, 0, Argb(0, 135, 0, 255)},            // red and blue clamp low
        {16, 128, 128, 128, Argb(16, 16, 16, 127)},
        {200, 129, 127, 255, Argb(201, 199, 198, 0)},  // truncated toward zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubtitleDecoder::ConvertYCrCbT(c.y, c.cr, c.cb, c.t), c.pixel)
            << int{c.y} << " " << int{c.cr} << " " << int{c.cb} << " " << int{c.t};
    }
}

// Y 0 replaces the T that was sent with 255, so alpha becomes 0, but Cr and Cb are still converted
// and their colour bits stay in the entry. T is otherwise taken as sent, even when it is larger
// than Y.
TEST(ClutDefinition, EntriesAndTransparencyRules) {
    struct Case {
        ClutEntry entry;
        uint32_t pixel;
    } cases[] = {
        {{1, 0x20, 235, 128, 128, 0}, Argb(235, 235, 235, 255)},
        {{1, 0x20, 0, 200, 50, 0}, SubtitleDecoder::ConvertYCrCbT(0, 200, 50, 255)},  // Y 0: transparent
        {{1, 0x20, 16, 128, 128, 17}, Argb(16, 16, 16, 238)},                         // T = Y + 1: as sent
        {{1, 0x20, 16, 128, 128, 16}, Argb(16, 16, 16, 239)},
        {{1, 0x20, 255, 128, 128, 0}, Argb(255, 255, 255, 255)},
        // Reduced range: Y 6 bits, Cr and Cb 4 bits, T 2 bits, widened.
        {{1, 0x20, 252, 240, 240, 0, false}, SubtitleDecoder::ConvertYCrCbT(252, 240, 240, 0)},
        {{1, 0x20, 128, 128, 128, 192, false}, Argb(128, 128, 128, 63)},
        {{1, 0x20, 0, 128, 128, 0, false}, Argb(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // A new decoder for each case keeps the definition in slot 0 and stops an entry of the
        // case before from passing for this one.
        SubtitleDecoder decoder;
        Decode(decoder, PesData({ClutDefinitionSegment(5, {c.entry})}));
        EXPECT_EQ(Internals(decoder).clutSlots[0].entries[1], c.pixel)
            << int{c.entry.y} << " " << int{c.entry.t} << " full " << c.entry.fullRange;
    }
}

TEST(ClutDefinition, ReducedRangeFieldsAreTheTopBits) {
    // Bytes 0xFF 0xFC: Y field 63, Cr field 15, Cb field 15, T field 0.
    SubtitleDecoder decoder;
    // Bit 0 of the flags byte is clear, which selects the two-byte reduced form. The 16 bits split
    // 6, 4, 4, 2 and move to the top of their bytes with zeros below: 63 becomes 252, 15 becomes
    // 240.
    Bytes body{5, 0x00, 1, 0x20 | 0x1E, 0xFF, 0xFC};
    Decode(decoder, PesData({Segment(0x12, body)}));
    EXPECT_EQ(Internals(decoder).clutSlots[0].entries[1], SubtitleDecoder::ConvertYCrCbT(252, 240, 240, 0));
}

// A flagged entry brings the count to the full size of its table, 4, 16 or 256, whatever its own
// id is. An entry without flags only has to be covered, so id 20 after a 16-entry table gives 21.
TEST(ClutDefinition, EntryCountFollowsIdsAndFlags) {
    struct Case {
        const char* name;
        std::vector<ClutEntry> entries;
        uint16_t entryCount;
    } cases[] = {
        {"4-bit flags on entries 0 to 3",
         {{0, 0x40, 16, 128, 128, 0},
          {1, 0x40, 16, 128, 128, 0},
          {2, 0x40, 16, 128, 128, 0},
          {3, 0x40, 16, 128, 128, 0}},
         16},
        {"2-bit flags on entries 0 to 3",
         {{0, 0x80, 16, 128, 128, 0},
          {1, 0x80, 16, 128, 128, 0},
          {2, 0x80, 16, 128, 128, 0},
          {3, 0x80, 16, 128, 128, 0}},
         4},
        {"all flags", {{0, 0xE0, 16, 128, 128, 0}}, 256},
        {"entry 200 flagged for the 4-bit table", {{200, 0x40, 16, 128, 128, 0}}, 16},
        {"entry 9 of the 2-bit table", {{9, 0x80, 16, 128, 128, 0}}, 4},
        {"no flag", {{2, 0x00, 16, 128, 128, 0}}, 3},
        {"no flag after a 4-bit entry", {{0, 0x40, 16, 128, 128, 0}, {20, 0x00, 16, 128, 128, 0}}, 21},
        {"entry 255", {{255, 0x20, 16, 128, 128, 0}}, 256},
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        Decode(decoder, PesData({ClutDefinitionSegment(5, c.entries)}));
        EXPECT_EQ(Internals(decoder).clutSlots[0].entryCount, c.entryCount) << c.name;
        EXPECT_EQ(Internals(decoder).clutSlots[0].inUse, 1) << c.name;
        EXPECT_EQ(Internals(decoder).clutSlots[0].clutId, 5) << c.name;
    }
}

TEST(ClutDefinition, FlagsShareOneTable) {
    SubtitleDecoder decoder;
    // Entry 3 is sent for the 2-bit table and then for the 8-bit one. Both write the same element,
    // so the later value, 200, remains.
    Decode(decoder, PesData({ClutDefinitionSegment(5, {{3, 0x80, 100, 128, 128, 0}, {3, 0x20, 200, 128, 128, 0}})}));
    EXPECT_EQ(Internals(decoder).clutSlots[0].entries[3], Argb(200, 200, 200, 255));
}

TEST(ClutDefinition, SlotsRotateAndKeepTheirEntries) {
    SubtitleDecoder decoder;
    // Entry 7 holds 100 + id, so a slot's content tells which id filled it.
    for (uint8_t id = 0; id < 16; ++id) {
        Decode(decoder, PesData({ClutDefinitionSegment(
                            id, {{0, 0x40, 16, 128, 128, 0}, {7, 0x40, uint8_t(100 + id), 128, 128, 0}})}));
    }
    EXPECT_EQ(Internals(decoder).lastClutSlot, 15);
    // A known id goes back to its slot.
    Decode(decoder, PesData({ClutDefinitionSegment(4, {{1, 0x40, 50, 128, 128, 0}})}));
    EXPECT_EQ(Internals(decoder).lastClutSlot, 15);
    EXPECT_EQ(Internals(decoder).clutSlots[4].entries[1], Argb(50, 50, 50, 255));
    EXPECT_EQ(Internals(decoder).clutSlots[4].entries[7], Argb(104, 104, 104, 255));

    // A 17th id takes slot 0 and inherits what it held.
    Decode(decoder, PesData({ClutDefinitionSegment(99, {{2, 0x40, 60, 128, 128, 0}})}));
    // The slot after 15 is 0 again. Only entry 2 is sent for id 99, so entry 7 still shows the 100
    // written for id 0.
    EXPECT_EQ(Internals(decoder).lastClutSlot, 0);
    EXPECT_EQ(Internals(decoder).clutSlots[0].clutId, 99);
    EXPECT_EQ(Internals(decoder).clutSlots[0].entryCount, 16);
    EXPECT_EQ(Internals(decoder).clutSlots[0].entries[7], Argb(100, 100, 100, 255));
    EXPECT_EQ(Internals(decoder).clutSlots[0].entries[2], Argb(60, 60, 60, 255));
}

TEST(ClutDefinition, DefaultCLutsAreNeverChanged) {
    SubtitleDecoder decoder;
    SubtitleDecoder reference;
    // Id 0 with all three flags addresses every table size at once, the strongest attempt to reach
    // the defaults.
    Decode(decoder, PesData({ClutDefinitionSegment(0, {{1, 0xE0, 30, 128, 128, 0}})}));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Internals(decoder).defaultClut256.entries[i], Internals(reference).defaultClut256.entries[i]);
    EXPECT_EQ(Internals(decoder).defaultClut16.entries[1], Internals(reference).defaultClut16.entries[1]);
    EXPECT_EQ(Internals(decoder).defaultClut4.entries[1], Internals(reference).defaultClut4.entries[1]);
}

TEST(ClutDefinition, EntryCutByTheDataIsNotTaken) {
    // segment_length reaches into the second entry, whose bytes end early.
    SubtitleDecoder decoder;
    Bytes data = PesData({ClutDefinitionSegment(5, {{1, 0x20, 90, 128, 128, 0}, {2, 0x20, 80, 128, 128, 0}})}, false);
    data.pop_back();
    // Byte 7 is the low byte of segment_length, after two PES data bytes and five header bytes. It
    // drops with the removed byte, from 14 to 13, so the segment still fits the data and the loss
    // is met while reading the entry.
    data[7] -= 1;
    Decode(decoder, data);
    EXPECT_EQ(Internals(decoder).clutSlots[0].entries[1], Argb(90, 90, 90, 255));
    EXPECT_EQ(Internals(decoder).clutSlots[0].entries[2], 0u);
    // Entry 1 has already raised the count to 256 through its 8-bit flag.
    EXPECT_EQ(Internals(decoder).clutSlots[0].entryCount, 256);
}

}  // namespace
}  // namespace kelvane::test
