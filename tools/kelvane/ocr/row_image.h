// What recognition reads of one text row: its ink as dark glyphs on white,
// with a white margin, scaled up when the row is small.
#pragma once

#include "ocr/grey_image.h"
#include "ocr/text_rows.h"

namespace kelvane::cli {

// Rows lower than this many pixels are scaled up to it (at most 4 times).
constexpr int32_t kReadRowHeight = 48;

GreyImage RowImage(const GreyImage& ink, const TextRow& row);

// The ink column that column `x` of the row's image shows.
double RowImageColumn(const TextRow& row, double x);

}  // namespace kelvane::cli
