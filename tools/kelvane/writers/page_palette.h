// The colours of the windows of a page as one palette of up to 256 entries:
// what a PGS page and an 8-bit image need.
#pragma once

#include "images/box_palette.h"
#include "images/page_image.h"

#include <cstdint>
#include <vector>

namespace kelvane::cli {

struct PagePalette {
    // Entry 0 is fully transparent; the others are 0xAARRGGBB pixels with
    // alpha above 0, the most used first.
    std::vector<uint32_t> colours;
    // Per window, its pixels as palette indices, rows top to bottom.
    std::vector<std::vector<uint8_t>> indices;
};

// Every pixel with alpha 0 becomes entry 0. A page of up to 255 other
// colours keeps each exactly; beyond that the 255 most used stay and every
// other colour takes the nearest of them.
PagePalette BuildPalette(const PageBitmap& page, const std::vector<PixelBox>& windows);
// The same for a page of up to 255 visible colours, into `palette` (its
// buffers kept from page to page) with `colours` as working storage; false,
// and `palette` left unusable, for a page of more.
bool BuildPalette(BoxPalette& colours, const PageBitmap& page, const std::vector<PixelBox>& windows,
                  PagePalette& palette);

// A palette as BuildPalette() makes it, with each window's pixels as runs
// of one index, `index << 24 | length`, rows top to bottom (a row's runs add
// up to the window's width, and two runs next to each other in a row differ).
struct PaletteRuns {
    std::vector<uint32_t> colours;
    std::vector<std::vector<uint32_t>> runs;  // per window
};

// For a page of up to 255 visible colours, as BuildPalette() above; false
// for a page of more.
bool BuildPaletteRuns(BoxPalette& colours, const PageBitmap& page, const std::vector<PixelBox>& windows,
                      PaletteRuns& palette);

struct YCbCrAlpha {
    uint8_t y;
    uint8_t cr;
    uint8_t cb;
    uint8_t alpha;
};

// A pixel in studio-range Y'CbCr: ITU-R BT.709 coefficients when bt709,
// else BT.601.
YCbCrAlpha ToYCbCr(uint32_t pixel, bool bt709);

}  // namespace kelvane::cli
