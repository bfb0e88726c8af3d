#include "ocr/dot_row.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

constexpr double kMostRowShare = 0.02;  // of the page height
constexpr double kSolid = 0.6;          // share of the shape's box it inks
constexpr double kMostAspect = 1.6;     // width over height, and height over width
constexpr double kSizeSpread = 1.6;     // tallest dot over lowest
constexpr int32_t kLeastDot = 2;        // pixels high: a single pixel is noise

struct Shape {
    int32_t left, right, top, bottom;
    size_t inked = 0;
};

bool Inked(const GreyImage& ink, int32_t x, int32_t y) { return ink.At(x, y) >= kGlyphInk; }

// The shapes of the row, split at columns without glyph ink.
std::vector<Shape> Shapes(const GreyImage& ink, const TextRow& row) {
    std::vector<Shape> shapes;
    bool open = false;
    for (int32_t x = row.left; x < row.right; ++x) {
        bool any = false;
        for (int32_t y = row.top; y < row.bottom; ++y) {
            if (!Inked(ink, x, y)) continue;
            if (!open) shapes.push_back({x, x + 1, y, y + 1});
            open = any = true;
            Shape& shape = shapes.back();
            shape.right = x + 1;
            shape.top = std::min(shape.top, y);
            shape.bottom = std::max(shape.bottom, y + 1);
            ++shape.inked;
        }
        open = any;
    }
    return shapes;
}

}  // namespace

std::string DotRowText(const GreyImage& ink, const TextRow& row, int32_t pageHeight) {
    if (row.Height() > pageHeight * kMostRowShare) return {};
    std::vector<Shape> shapes = Shapes(ink, row);
    if (shapes.empty()) return {};
    int32_t lowest = pageHeight, tallest = 0;
    for (const Shape& shape : shapes) {
        int32_t width = shape.right - shape.left, height = shape.bottom - shape.top;
        if (height < kLeastDot || width > height * kMostAspect || height > width * kMostAspect) return {};
        if (double(shape.inked) < kSolid * width * height) return {};
        lowest = std::min(lowest, height);
        tallest = std::max(tallest, height);
    }
    if (tallest > lowest * kSizeSpread) return {};
    return std::string(shapes.size(), '.');
}

}  // namespace kelvane::cli
