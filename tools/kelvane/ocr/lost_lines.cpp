#include "ocr/lost_lines.h"

#include "ocr/text_rows.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

bool GlyphInkInRow(const GreyImage& ink, int32_t y) {
    const uint8_t* row = ink.values.data() + static_cast<size_t>(y) * ink.width;
    return std::any_of(row, row + ink.width, [](uint8_t value) { return value >= kGlyphInk; });
}

}  // namespace

std::vector<int32_t> LostLines(const GreyImage& ink) {
    std::vector<int32_t> lines;
    for (int32_t y = 1; y + 1 < ink.height; ++y)
        if (!GlyphInkInRow(ink, y) && GlyphInkInRow(ink, y - 1) && GlyphInkInRow(ink, y + 1)) lines.push_back(y);
    return lines;
}

PageCutout WithLinesRepeated(const PageCutout& page, const std::vector<int32_t>& lines) {
    PageCutout mended = page;
    const size_t width = static_cast<size_t>(page.box.width);
    for (int32_t y : lines) {
        if (y < 1 || y >= page.box.height) continue;
        auto above = mended.pixels.begin() + static_cast<std::ptrdiff_t>((y - 1) * width);
        std::copy(above, above + static_cast<std::ptrdiff_t>(width), above + static_cast<std::ptrdiff_t>(width));
    }
    return mended;
}

}  // namespace kelvane::cli
