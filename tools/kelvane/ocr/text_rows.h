// The text rows of a page: bands of ink separated by at least two blank
// pixel rows (a single blank row is a line the page lost inside its glyphs).
// A band much lower than the tallest (the accents over capitals, a row of
// dots) belongs to the band nearest to it.
#pragma once

#include "ocr/glyph_ink.h"

#include <vector>

namespace kelvane::cli {

// Pixel rows top to bottom-1 and columns left to right-1 of the ink image.
struct TextRow {
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t Height() const { return bottom - top; }
};

// Ink of at least this value counts as a glyph pixel.
constexpr uint8_t kGlyphInk = 96;

std::vector<TextRow> FindTextRows(const GreyImage& ink);

}  // namespace kelvane::cli
