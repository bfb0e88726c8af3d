#include "ocr/text_rows.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

// A band lower than this share of the tallest is part of a neighbour.
constexpr double kPartialBand = 0.45;
constexpr int32_t kNoNeighbour = 1 << 30;
constexpr int32_t kBlankRowsInBand = 1;

bool InkInRow(const GreyImage& ink, int32_t y) {
    for (int32_t x = 0; x < ink.width; ++x)
        if (ink.At(x, y) >= kGlyphInk) return true;
    return false;
}

// A single blank pixel row does not end a band: a page drawn in one field,
// or with a damaged line, leaves such rows inside its glyphs.
std::vector<TextRow> Bands(const GreyImage& ink) {
    std::vector<TextRow> bands;
    for (int32_t y = 0; y < ink.height; ++y) {
        if (!InkInRow(ink, y)) continue;
        if (bands.empty() || y - bands.back().bottom > kBlankRowsInBand) bands.push_back({y, y + 1, 0, 0});
        bands.back().bottom = y + 1;
    }
    return bands;
}

// Joins the lowest partial band to its nearer neighbour; false when none is left.
bool JoinPartialBand(std::vector<TextRow>& bands) {
    if (bands.size() < 2) return false;
    int32_t tallest = 0;
    for (const TextRow& band : bands) tallest = std::max(tallest, band.Height());
    auto lowest = std::min_element(bands.begin(), bands.end(),
                                   [](const TextRow& a, const TextRow& b) { return a.Height() < b.Height(); });
    if (lowest->Height() >= tallest * kPartialBand) return false;
    size_t i = static_cast<size_t>(lowest - bands.begin());
    int32_t gapAbove = i > 0 ? bands[i].top - bands[i - 1].bottom : kNoNeighbour;
    int32_t gapBelow = i + 1 < bands.size() ? bands[i + 1].top - bands[i].bottom : kNoNeighbour;
    size_t into = gapAbove <= gapBelow ? i - 1 : i + 1;
    bands[into].top = std::min(bands[into].top, bands[i].top);
    bands[into].bottom = std::max(bands[into].bottom, bands[i].bottom);
    bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

void FindColumns(const GreyImage& ink, TextRow& row) {
    row.left = ink.width;
    row.right = 0;
    for (int32_t y = row.top; y < row.bottom; ++y) {
        for (int32_t x = 0; x < ink.width; ++x) {
            if (ink.At(x, y) < kGlyphInk) continue;
            row.left = std::min(row.left, x);
            row.right = std::max(row.right, x + 1);
        }
    }
}

}  // namespace

std::vector<TextRow> FindTextRows(const GreyImage& ink) {
    std::vector<TextRow> rows = Bands(ink);
    while (JoinPartialBand(rows)) {
    }
    for (TextRow& row : rows) FindColumns(ink, row);
    return rows;
}

}  // namespace kelvane::cli
