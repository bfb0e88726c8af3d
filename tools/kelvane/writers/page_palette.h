// The colours of the windows of a page as one palette of up to 256 entries:
// what a PGS page and an 8-bit image need.
#pragma once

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
