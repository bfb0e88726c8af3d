// The codes an object leaves in its region's store: map-table items of the
// pixel data and the non-modifying colour.
#include <gtest/gtest.h>

#include "dvbsub/object_scene.h"

namespace kelvane::test {
namespace {

const Bytes k2To4{0x20, 0x12, 0x34};              // 0 -> 1, 1 -> 2, 2 -> 3, 3 -> 4
const Bytes k2To8{0x21, 0x05, 0x06, 0x07, 0x08};  // 0 -> 5, 1 -> 6, 2 -> 7, 3 -> 8
const Bytes k4To8{0x22, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};  // c -> 10 + c
// 2-bit codes 0, 2, 3 (00 0 1, 10, 11), end; 4-bit codes 0 (three), 2, 3, end.
const Bytes kTwoBitLine{0x10, 0x1B, 0x00, 0xF0};
const Bytes kFourBitLine{0x11, 0x01, 0x23, 0x00, 0x00, 0xF0};

TEST(StoreCodes, MapTablesOfTheRegionsDepth) {
    struct Case {
        const char* name;
        uint16_t clutEntries;
        uint8_t depth;
        Bytes top;
        Bytes bottom;  // empty: drawn from the top field's data
        std::vector<uint32_t> topPixels;
        std::vector<uint32_t> bottomPixels;
    } cases[] = {
        {"2_to_4 in a 4-bit region",
         16,
         2,
         Concat(k2To4, kTwoBitLine),
         {},
         Runs({{1, 1}, {3, 1}, {4, 1}}),
         Runs({{1, 1}, {3, 1}, {4, 1}})},
        {"2_to_8 in an 8-bit region",
         256,
         3,
         Concat(k2To8, kTwoBitLine),
         {},
         Runs({{5, 1}, {7, 1}, {8, 1}}),
         Runs({{5, 1}, {7, 1}, {8, 1}})},
        {"4_to_8 in an 8-bit region",
         256,
         3,
         Concat(k4To8, kFourBitLine),
         {},
         Runs({{10, 3}, {12, 1}, {13, 1}}),
         Runs({{10, 3}, {12, 1}, {13, 1}})},
        {"2_to_4 in an 8-bit region is not used",
         256,
         3,
         Concat(k2To4, kTwoBitLine),
         {},
         Runs({{0, 1}, {0x88, 1}, {0xFF, 1}}),
         Runs({{0, 1}, {0x88, 1}, {0xFF, 1}})},
        {"2_to_8 and 4_to_8 in a 4-bit region are not used",
         16,
         2,
         Concat({k2To8, k4To8, kTwoBitLine}),
         {},
         Runs({{0, 1}, {8, 1}, {15, 1}}),
         Runs({{0, 1}, {8, 1}, {15, 1}})},
        {"a table applies from where it stands",
         256,
         3,
         Concat({kTwoBitLine, k2To8, kTwoBitLine}),
         {},
         Runs({{0, 1}, {0x88, 1}, {0xFF, 1}}),
         Runs({{0, 1}, {0x88, 1}, {0xFF, 1}})},
        {"a bottom field starts with the default tables", 16, 2, Concat(k2To4, kTwoBitLine), kTwoBitLine,
         Runs({{1, 1}, {3, 1}, {4, 1}}), Runs({{0, 1}, {8, 1}, {15, 1}})},
    };
    for (const Case& c : cases) {
        ObjectScene scene(c.clutEntries, c.depth);
        scene.Draw(c.top, c.bottom);
        EXPECT_EQ(scene.Row(kRegionY, kRegionX, static_cast<int>(c.topPixels.size())), c.topPixels) << c.name;
        EXPECT_EQ(scene.Row(kRegionY + 1, kRegionX, static_cast<int>(c.bottomPixels.size())), c.bottomPixels) << c.name;
    }
    // The second line of "a table applies from where it stands" uses it.
    ObjectScene scene(256, 3);
    scene.Draw(Concat({kTwoBitLine, k2To8, kTwoBitLine}));
    EXPECT_EQ(scene.Row(kRegionY + 2, kRegionX, 3), Runs({{5, 1}, {7, 1}, {8, 1}}));
}

// Object data of kObject whose non_modifying_colour_flag is set.
Bytes NonModifyingObject(const Bytes& top) {
    Bytes body = ObjectDataBody(kObject, top, {});
    body[2] |= 0x02;
    return PesData({Segment(0x13, body), EndOfDisplaySet()});
}

// Where the flag is set, code 1 leaves the region's background (code 9) or
// an earlier object's pixel; the other codes are drawn.
TEST(StoreCodes, NonModifyingColour) {
    constexpr uint8_t kBackground = 9;
    struct Case {
        const char* name;
        Bytes top;
        std::vector<uint32_t> pixels;  // in an 8-bit region
    } cases[] = {
        // 2, 1, 1, 2, three of code 0.
        {"2-bit codes",
         {0x10, 0x96, 0x20, 0x00, 0xF0},
         Runs({{0x88, 1}, {kBackground, 2}, {0x88, 1}, {0, 3}, {kBackground, 1}})},
        // 2, 1, 1, 2, four of code 3, 1, 2.
        {"4-bit codes and runs",
         {0x11, 0x21, 0x12, 0x08, 0x31, 0x20, 0x00, 0xF0},
         Runs({{0x22, 1}, {kBackground, 2}, {0x22, 1}, {0x33, 4}, {kBackground, 1}, {0x22, 1}, {kBackground, 1}})},
        // 2, a run of seven of code 1 (0000 1 0 11 0001), 2.
        {"4-bit run of code 1",
         {0x11, 0x20, 0xB1, 0x20, 0x00, 0xF0},
         Runs({{0x22, 1}, {kBackground, 7}, {0x22, 1}, {kBackground, 1}})},
        {"8-bit codes and runs",
         {0x12, 0x02, 0x01, 0x01, 0x00, 0x83, 0x01, 0x02, 0x00, 0x00, 0xF0},
         Runs({{2, 1}, {kBackground, 5}, {2, 1}, {kBackground, 1}})},
    };
    for (const Case& c : cases) {
        ObjectScene scene(256, 3, {{kObject, 0, 0}}, kBackground);
        Decode(scene.decoder, NonModifyingObject(c.top));
        const int count = static_cast<int>(c.pixels.size());
        EXPECT_EQ(scene.Row(kRegionY, kRegionX, count), c.pixels) << c.name;
        EXPECT_EQ(scene.Row(kRegionY + 1, kRegionX, count), c.pixels) << c.name;
    }

    // Over an object drawn before, and with the flag clear.
    ObjectScene scene(256, 3, {{kObject, 0, 0}}, kBackground);
    scene.Draw(Line8(4, 6));
    Decode(scene.decoder, NonModifyingObject({0x12, 0x02, 0x00, 0x83, 0x01, 0x02, 0x00, 0x00, 0xF0}));
    EXPECT_EQ(scene.Row(kRegionY, kRegionX, 7), Runs({{2, 1}, {4, 3}, {2, 1}, {4, 1}, {kBackground, 1}}));
    scene.Draw({0x12, 0x01, 0x00, 0x00, 0xF0});
    EXPECT_EQ(scene.Row(kRegionY, kRegionX, 2), Runs({{1, 1}, {4, 1}}));
}

}  // namespace
}  // namespace kelvane::test
