// Tesseract's text of a row, made fit for a subtitle line. In sans-serif
// subtitle fonts a capital I is a plain bar, which Tesseract now and then
// reads as "|"; subtitles do not use the bar, so at the start of a word it
// is taken as "I" and inside a word as "l". A lowercase l is the same plain
// stroke as a capital L's upright, so an "L" between lowercase letters of a
// word is taken as "l". White space at both ends is dropped.
#pragma once

#include <string>

namespace kelvane::cli {

std::string RowText(const std::string& recognised);

}  // namespace kelvane::cli
