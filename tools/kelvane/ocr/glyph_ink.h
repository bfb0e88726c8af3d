// Subtitle glyphs are drawn in a fill colour, usually with an outline of
// another colour, on a transparent page or on a box. The ink of a pixel is
// how much of the glyphs' fill it shows: 255 for fill, 0 for outline, box
// and transparency, anti-aliased edges in between. Recognition reads the ink
// alone, so outline and box are gone from what it sees.
#pragma once

#include "images/page_image.h"
#include "ocr/grey_image.h"

namespace kelvane::cli {

// The ink of the `box` part of `page` (a box inside the page). The colour
// seen most along the edges of the shapes (left or right of a transparent
// pixel, or at the box's sides) is taken as outline or background; the most frequent
// colour among those farthest from it is the fill. A pixel's ink grows with
// its distance from the outline colour (in the largest of the red, green and
// blue differences), up to the fill's distance, so fills of other colours
// on the same page are read too; it is weighted by the pixel's alpha. Glyphs
// outlined on a box have a third colour bordering the box; the ink is then
// also bounded by the distance from that outline colour. When no colour
// stands out from the edge colour, the glyphs have no outline and the ink is
// the alpha.
GreyImage GlyphInk(const PageBitmap& page, const PixelBox& box);

}  // namespace kelvane::cli
