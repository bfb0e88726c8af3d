// The parts of a page that show something: the visible box of each region
// the library names, or of the whole page.
#pragma once

#include "images/page_image.h"

#include <vector>

namespace kelvane::cli {

// For each rectangle (page pixels, clipped to the page), the smallest box
// within it that holds its visible pixels; rectangles that show nothing are
// left out. The rectangles are the page's shown regions, outside which the
// library leaves every pixel transparent: only the rectangles are read.
// Without rectangles, the one box that holds every visible pixel of the page.
std::vector<PixelBox> VisibleRegions(const PageBitmap& page, const std::vector<PixelBox>& rects);

// The smallest box that holds both.
PixelBox Union(const PixelBox& a, const PixelBox& b);

}  // namespace kelvane::cli
