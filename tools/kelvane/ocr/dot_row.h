// A row of nothing but dots ("...", a pause or a trailing-off line on its
// own page). Tesseract reads a line of dots, scaled up to a text row's
// height, as letters ("see"), so such a row is read here instead.
#pragma once

#include "ocr/grey_image.h"
#include "ocr/text_rows.h"

#include <string>

namespace kelvane::cli {

// One "." for each dot of `row` when the row is only dots: low (at most 2 %
// of the page's height), every shape solid (its ink fills most of its box),
// about as wide as high, and of one size. Otherwise empty.
std::string DotRowText(const GreyImage& ink, const TextRow& row, int32_t pageHeight);

}  // namespace kelvane::cli
