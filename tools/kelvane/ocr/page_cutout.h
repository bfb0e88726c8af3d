// The shown part of a decoded page, copied out of the library's buffer so
// that it can be read later on another thread.
#pragma once

#include "images/page_image.h"

#include <vector>

namespace kelvane::cli {

struct PageCutout {
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    PixelBox box;                  // where the cutout lies on the page
    std::vector<uint32_t> pixels;  // box.width x box.height

    // `box` must lie inside `page`.
    static PageCutout Cut(const PageBitmap& page, const PixelBox& box);
    PageBitmap Bitmap() const { return {pixels.data(), box.width, box.height}; }
};

}  // namespace kelvane::cli
