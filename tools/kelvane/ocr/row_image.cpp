#include "ocr/row_image.h"

#include <algorithm>
#include <cmath>

namespace kelvane::cli {

namespace {

constexpr double kMaxScale = 4.0;

// Ink of the row at a point between pixels; 0 outside the row, so that
// neighbouring rows do not reach into the margin.
double InkAt(const GreyImage& ink, const TextRow& row, double x, double y) {
    int32_t x0 = static_cast<int32_t>(std::floor(x));
    int32_t y0 = static_cast<int32_t>(std::floor(y));
    double fx = x - x0;
    double fy = y - y0;
    auto value = [&](int32_t px, int32_t py) -> double {
        if (px < row.left || py < row.top || px >= row.right || py >= row.bottom) return 0.0;
        return ink.At(px, py);
    };
    double top = value(x0, y0) * (1 - fx) + value(x0 + 1, y0) * fx;
    double bottom = value(x0, y0 + 1) * (1 - fx) + value(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

double Scale(const TextRow& row) {
    return std::clamp(static_cast<double>(kReadRowHeight) / std::max(row.Height(), 1), 1.0, kMaxScale);
}

// A margin of half the row's height on every side.
int32_t Margin(const TextRow& row) { return std::max(row.Height() / 2, 4); }

}  // namespace

double RowImageColumn(const TextRow& row, double x) { return row.left - Margin(row) + (x + 0.5) / Scale(row) - 0.5; }

GreyImage RowImage(const GreyImage& ink, const TextRow& row) {
    double scale = Scale(row);
    int32_t margin = Margin(row);
    int32_t left = row.left - margin;
    int32_t top = row.top - margin;
    int32_t width = row.right - row.left + 2 * margin;
    int32_t height = row.Height() + 2 * margin;
    GreyImage image;
    image.width = static_cast<int32_t>(std::lround(width * scale));
    image.height = static_cast<int32_t>(std::lround(height * scale));
    image.values.resize(static_cast<size_t>(image.width) * image.height);
    for (int32_t y = 0; y < image.height; ++y) {
        double sourceY = top + (y + 0.5) / scale - 0.5;
        for (int32_t x = 0; x < image.width; ++x) {
            double sourceX = left + (x + 0.5) / scale - 0.5;
            double value = InkAt(ink, row, sourceX, sourceY);
            image.values[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(255 - std::lround(value));
        }
    }
    return image;
}

}  // namespace kelvane::cli
