// Rows of codes drawn as pixels, in every way this processor has: each
// pixel is the look-up of its code in the CLUT, nothing is written past the
// row, and the result says whether a visible pixel was drawn. Also when the
// colours of a slot count as unchanged.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dvbsub/code_rows.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;

// A CLUT of count entries of random colours; every third entry has alpha
// 0, some of them with colour bits, as a CLUT definition can give.
ClutRecord RandomClut(uint16_t count, std::mt19937& random) {
    ClutRecord clut{};
    clut.inUse = 1;
    clut.entryCount = count;
    for (int i = 0; i < kClutEntries; ++i) {
        clut.entries[i] = static_cast<uint32_t>(random());
        if (i % 3 == 0) clut.entries[i] &= 0x00FFFFFF;
    }
    return clut;
}

struct Way {
    RowDrawing way;
    const char* name;
};

const Way kWays[] = {{RowDrawing::ByCodes, "by codes"},
                     {RowDrawing::NibblesSsse3, "nibbles, SSSE3"},
                     {RowDrawing::NibblesAvx2, "nibbles, AVX2"}};

TEST(CodeRows, EveryWayDrawsTheLookUpOfEachCode) {
    std::mt19937 random(29);
    struct Case {
        const char* name;
        uint16_t entryCount;
        bool invisible;  // every entry alpha 0
    } cases[] = {
        {"4 entries", 4, false},
        {"16 entries", 16, false},
        {"256 entries", 256, false},
        {"7 entries", 7, false},
        {"16 entries, none visible", 16, true},
    };
    for (const Case& c : cases) {
        ClutRecord clut = RandomClut(c.entryCount, random);
        if (c.invisible) {
            for (uint32_t& entry : clut.entries) entry &= 0x00FFFFFF;
        }
        CodeColours colours;
        ColoursOfCodes(clut, false, colours);
        EXPECT_EQ(colours.byNibble, c.entryCount != 256) << c.name;
        for (const Way& way : kWays) {
            if (!CanDrawRows(way.way) || (way.way != RowDrawing::ByCodes && !colours.byNibble)) continue;
            for (int32_t width = 0; width <= 80; ++width) {
                for (int32_t offset = 0; offset < 4; ++offset) {
                    std::vector<uint8_t> codes(static_cast<size_t>(offset + width));
                    // Runs of equal codes as well as single ones.
                    for (size_t i = 0; i < codes.size(); ++i)
                        codes[i] = (i % 11 < 9 && i > 0) ? codes[i - 1] : static_cast<uint8_t>(random());
                    std::vector<uint32_t> row(static_cast<size_t>(offset + width + 1), kGuard);
                    const bool visible =
                        DrawCodeRow(way.way, row.data() + offset, codes.data() + offset, width, colours);
                    bool anyVisible = false;
                    for (int32_t x = 0; x < width; ++x) {
                        const uint8_t code = codes[static_cast<size_t>(offset + x)];
                        const uint32_t expected = SubtitleDecoder::LookUpColour(clut, code, 8);
                        ASSERT_EQ(row[static_cast<size_t>(offset + x)], expected)
                            << c.name << ", " << way.name << ", width " << width << ", x " << x;
                        anyVisible = anyVisible || (expected >> 24) != 0;
                    }
                    for (int32_t x = 0; x < offset; ++x) ASSERT_EQ(row[static_cast<size_t>(x)], kGuard);
                    ASSERT_EQ(row.back(), kGuard) << c.name << ", " << way.name << ", width " << width;
                    ASSERT_EQ(visible, anyVisible) << c.name << ", " << way.name << ", width " << width;
                }
            }
        }
    }
}

TEST(CodeRows, ColoursChangeOnlyWithTheEntriesTheirCodesUse) {
    std::mt19937 random(743);
    struct Case {
        const char* name;
        uint16_t entryCount;
        int entry;  // changed
        bool same;
    } cases[] = {
        {"4 entries, entry 3", 4, 3, false},         {"4 entries, entry 4 (unused)", 4, 4, true},
        {"16 entries, entry 15", 16, 15, false},     {"16 entries, entry 16 (unused)", 16, 16, true},
        {"256 entries, entry 255", 256, 255, false}, {"7 entries (none used)", 7, 0, true},
    };
    for (const Case& c : cases) {
        ClutRecord clut = RandomClut(c.entryCount, random);
        CodeColours colours;
        ColoursOfCodes(clut, false, colours);
        EXPECT_TRUE(SameColours(colours, clut, false)) << c.name;
        clut.entries[c.entry] ^= 0x01000001;
        EXPECT_EQ(SameColours(colours, clut, false), c.same) << c.name;
    }
    // Other sizes and greyscale give other colours.
    ClutRecord clut = RandomClut(16, random);
    CodeColours colours;
    ColoursOfCodes(clut, false, colours);
    EXPECT_FALSE(SameColours(colours, clut, true));
    clut.entryCount = 256;
    EXPECT_FALSE(SameColours(colours, clut, false));
}

}  // namespace
}  // namespace kelvane
