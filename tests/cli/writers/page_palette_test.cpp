// A page's PGS palette: entry 0 for every pixel of alpha 0, then the visible
// colours by use (ties by value) over all windows, each pixel's index
// pointing at its own colour while there are at most 255; the working
// storage kept from page to page changes nothing, and the windows' runs give
// the display set that their indices give.
#include "writers/page_palette.h"
#include "writers/pgs_segments.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane::cli {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kGrey = 0x80808080u;

struct Case {
    const char* what;
    int32_t width;
    std::vector<uint32_t> pixels;  // rows of `width`
    std::vector<PixelBox> windows;
    std::vector<uint32_t> colours;  // expected, entry 0 first
};

TEST(PagePaletteTest, VisibleColoursByUseThenByValue) {
    const Case cases[] = {
        {"the most used first",
         4,
         {kRed, kBlue, kBlue, kBlue, kGreen, kGreen, 0, 0},
         {{0, 0, 4, 2}},
         {0, kBlue, kGreen, kRed}},
        {"equal uses: by value", 3, {kGrey, kBlue, kRed, kRed, kBlue, kGrey}, {{0, 0, 3, 2}}, {0, kGrey, kBlue, kRed}},
        {"transparent pixels with colour bytes are entry 0",
         3,
         {0x00FF0000u, kRed, 0x00123456u, 0x00FF0000u, kRed, kRed},
         {{0, 0, 3, 2}},
         {0, kRed}},
        {"counted over both windows, pixels outside them left out",
         4,
         {kRed, kGreen, kGreen, kGreen, kRed, kBlue, kBlue, kBlue},
         {{0, 0, 1, 2}, {3, 0, 1, 2}},
         {0, kRed, kBlue, kGreen}},
    };
    BoxPalette storage;
    PagePalette reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PageBitmap page{c.pixels.data(), c.width, static_cast<int32_t>(c.pixels.size()) / c.width};
        const PagePalette palette = BuildPalette(page, c.windows);
        EXPECT_EQ(palette.colours, c.colours);
        ASSERT_EQ(palette.indices.size(), c.windows.size());
        for (size_t w = 0; w < c.windows.size(); ++w) {
            const PixelBox& box = c.windows[w];
            ASSERT_EQ(palette.indices[w].size(), static_cast<size_t>(box.width * box.height));
            for (int32_t y = 0; y < box.height; ++y)
                for (int32_t x = 0; x < box.width; ++x) {
                    const uint32_t pixel = c.pixels[static_cast<size_t>(box.y + y) * c.width + box.x + x];
                    const uint8_t index = palette.indices[w][static_cast<size_t>(y) * box.width + x];
                    EXPECT_EQ(palette.colours[index], AlphaOf(pixel) == 0 ? 0 : pixel) << x << "," << y;
                }
        }
        ASSERT_TRUE(BuildPalette(storage, page, c.windows, reused));
        EXPECT_EQ(reused.colours, palette.colours);
        EXPECT_EQ(reused.indices, palette.indices);
    }
}

// Runs of every kind of code: one and two pixels of a colour, 63 and 64
// pixels (the wider length), 16383 and more (split), of colour 0 and others.
Case LongAndShortRuns() {
    Case c{"long and short runs", 40000, {}, {{0, 0, 40000, 2}, {100, 2, 300, 1}}, {}};
    const std::pair<uint32_t, int> runs[] = {{kRed, 1},   {0, 1},           {kRed, 2},  {0, 2},     {kBlue, 3},
                                             {0, 63},     {kGreen, 64},     {0, 64},    {kRed, 63}, {kBlue, 16383},
                                             {0, 16384},  {kGreen, 5000},   {kGrey, 2}, {0, 16385}, {kRed, 16386},
                                             {kBlue, 40}, {0x00FF00FFu, 3}, {0, 27}};
    for (int line = 0; line < 3; ++line)
        for (const auto& [colour, length] : runs) c.pixels.insert(c.pixels.end(), static_cast<size_t>(length), colour);
    c.pixels.resize(3 * 40000, kRed);
    return c;
}

TEST(PagePaletteTest, RunsGiveTheDisplaySetThatIndicesGive) {
    const Case shortPage{
        "two windows", 4, {kRed, kGreen, kGreen, kGreen, kRed, kBlue, kBlue, kBlue}, {{0, 0, 1, 2}, {1, 0, 3, 2}}, {}};
    BoxPalette storage;
    PaletteRuns runs;
    for (const Case& c : {shortPage, LongAndShortRuns()}) {
        SCOPED_TRACE(c.what);
        const PageBitmap page{c.pixels.data(), c.width, static_cast<int32_t>(c.pixels.size()) / c.width};
        const PagePalette palette = BuildPalette(page, c.windows);
        ASSERT_TRUE(BuildPaletteRuns(storage, page, c.windows, runs));
        EXPECT_EQ(runs.colours, palette.colours);
        for (const bool bt709 : {false, true}) {
            const PgsPage pgs{1920, 1080, 7, bt709};
            EXPECT_EQ(PgsShowSet(90000, pgs, c.windows, runs), PgsShowSet(90000, pgs, c.windows, palette));
        }
    }
}

TEST(PagePaletteTest, MoreThan255ColoursTakeTheNearestOfTheMostUsed) {
    // 255 colours twice each, then one used once that differs from the
    // first by one step of blue.
    std::vector<uint32_t> pixels;
    for (uint32_t k = 0; k < 255; ++k) pixels.insert(pixels.end(), 2, 0xFF000000u | k << 8);
    pixels.push_back(0xFF000001u);
    pixels.push_back(0);
    const PageBitmap page{pixels.data(), 32, 16};
    const std::vector<PixelBox> windows = {{0, 0, 32, 16}};
    BoxPalette storage;
    PagePalette fast;
    PaletteRuns runs;
    EXPECT_FALSE(BuildPalette(storage, page, windows, fast));
    EXPECT_FALSE(BuildPaletteRuns(storage, page, windows, runs));
    const PagePalette palette = BuildPalette(page, windows);
    ASSERT_EQ(palette.colours.size(), 256u);
    EXPECT_EQ(palette.colours[1], 0xFF000000u);
    EXPECT_EQ(palette.indices[0][510], 1) << "the rare colour takes its neighbour";
    EXPECT_EQ(palette.indices[0][511], 0);
}

}  // namespace
}  // namespace kelvane::cli
