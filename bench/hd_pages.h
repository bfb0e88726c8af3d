// Display sets of HD subtitles: a 1920 x 1080 display, pages of two rows of
// anti-aliased 4-bit text, each followed by its clear.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvane::bench {

// PES data of count pages, composition page 1: page, clear, page, clear...
std::vector<std::vector<uint8_t>> HdPageDisplaySets(int count);

}  // namespace kelvane::bench
