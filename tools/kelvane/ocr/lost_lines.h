// Pixel lines a page lost: a page drawn in one field only (the other
// field's lines left transparent) or with a line damaged in transmission
// shows text cut by single blank lines. A receiver repeats the line above
// into a missing one; reading does the same, so glyphs are whole again.
#pragma once

#include "ocr/grey_image.h"
#include "ocr/page_cutout.h"

#include <vector>

namespace kelvane::cli {

// The pixel rows of `ink` with no glyph ink whose rows above and below
// both have some, top to bottom.
std::vector<int32_t> LostLines(const GreyImage& ink);

// `page` with each of `lines` (rows of its cutout, each at least 1) a copy
// of the row above it.
PageCutout WithLinesRepeated(const PageCutout& page, const std::vector<int32_t>& lines);

}  // namespace kelvane::cli
