// The 2-, 4- and 8-bit pixel-code strings, their stuffing and the look-up of
// their codes.
#include <gtest/gtest.h>

#include <algorithm>

#include "dvbsub/object_scene.h"

namespace kelvane::test {
namespace {

TEST(PixelStrings, EachCodeOfEachStringType) {
    struct Case {
        const char* name;
        uint16_t clutEntries;
        const char* bits;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"2-bit single codes and short runs", 4, "00010000  10  001 111 10  001 000 11  0001  000001  000000",
         Runs({{2, 1}, {2, 10}, {3, 3}, {0, 1}, {0, 2}})},
        {"2-bit long runs", 4,
         "00010000  0000 10 1111 01  0000 10 0000 11  0000 11 11111111 10  0000 11 00000000 01  01  000000",
         Runs({{1, 27}, {3, 12}, {2, 284}, {1, 29}, {1, 1}})},
        {"4-bit example", 16, "00010001  0001  0000 1 0 11 0010  0000 0 000", Runs({{1, 1}, {2, 7}})},
        {"4-bit runs of code 0", 16, "00010001  0000 0 111  0000 0 001  0000 1 1 00  0000 1 1 01  0101  0000 0 000",
         Runs({{0, 9}, {0, 3}, {0, 1}, {0, 2}, {5, 1}})},
        {"4-bit long runs", 16,
         "00010001  0000 1 0 00 0101  0000 1 1 10 1111 1001  0000 1 1 10 0000 1010"
         "  0000 1 1 11 11111111 1111  0000 1 1 11 00000000 0011  0000 0 000",
         Runs({{5, 4}, {9, 24}, {10, 9}, {15, 280}, {3, 25}})},
        {"8-bit codes and runs", 256,
         "00010010  00000101  00000000 0 1111111  00000000 0 0000001  00000000 1 1111111 10101010"
         "  00000000 1 0000000 11111111  00000000 1 0000011 00000000  11111111  00000000 0 0000000",
         Runs({{5, 1}, {0, 127}, {0, 1}, {0xAA, 127}, {0, 3}, {0xFF, 1}})},
        {"stuffing after 2- and 4-bit strings", 256,
         "00010000 01 01 000000 000000  00010001 0011 00000000 0000  00010010 00000111 00000000 00000000",
         Runs({{0x77, 2}, {0x33, 1}, {0x07, 1}})},
        {"2-bit codes in a 256-entry CLUT", 256, "00010000  01 10 11 000000", Runs({{0x77, 1}, {0x88, 1}, {0xFF, 1}})},
        {"2-bit codes in a 16-entry CLUT", 16, "00010000  01 10 11 000000", Runs({{0x7, 1}, {0x8, 1}, {0xF, 1}})},
        {"4-bit codes in a 256-entry CLUT", 256, "00010001  1101 0001  0000 0 000", Runs({{0xDD, 1}, {0x11, 1}})},
        {"4-bit codes in a 4-entry CLUT", 4, "00010001  1000 1001 0100  0000 0 000", Runs({{2, 1}, {3, 1}, {1, 1}})},
        {"8-bit codes in a 16-entry CLUT", 16, "00010010  10011111  00000000 00000000", Runs({{9, 1}})},
    };
    for (const Case& c : cases) {
        // A background code that no string of the table writes shows where
        // each line ends.
        constexpr uint8_t kBackground = 0xFE;
        ObjectScene scene(c.clutEntries, 3, {{kObject, 0, 0}}, kBackground);
        scene.Draw(Concat({Bits(c.bits), kEndOfLine}));
        int count = static_cast<int>(c.pixels.size());
        EXPECT_EQ(scene.Row(kRegionY, kRegionX, count), c.pixels) << c.name;
        for (int field : {0, 1}) {
            std::vector<uint8_t> codes = scene.StoreRow(field, count + 1);
            EXPECT_EQ(std::count(codes.begin(), codes.end() - 1, kBackground), 0) << c.name << " field " << field;
            EXPECT_EQ(codes.back(), kBackground) << c.name << " field " << field;
        }
    }
}

}  // namespace
}  // namespace kelvane::test
