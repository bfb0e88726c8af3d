#include "images/page_regions.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

PixelBox Clipped(const PixelBox& box, const PageBitmap& page) {
    const int32_t x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    const int32_t x1 = std::min(box.x + box.width, page.width);
    const int32_t y1 = std::min(box.y + box.height, page.height);
    return x0 < x1 && y0 < y1 ? PixelBox{x0, y0, x1 - x0, y1 - y0} : PixelBox{};
}

bool Visible(uint32_t pixel) { return AlphaOf(pixel) != 0; }

// Whether pixels [from, to) of a row hold a visible one.
bool AnyVisible(const uint32_t* row, int32_t from, int32_t to) {
    uint32_t alphas = 0;
    for (int32_t x = from; x < to; ++x) alphas |= row[x];
    return AlphaOf(alphas) != 0;
}

// The rows from the first and from the last that holds a visible pixel are
// searched whole; between them only the columns outside the box found so
// far are, from each side inwards, so that the pixels of a part that shows
// text are read about once.
PixelBox VisibleIn(const PageBitmap& page, const PixelBox& area) {
    const auto rowAt = [&](int32_t y) { return page.pixels + static_cast<size_t>(y) * page.width; };
    const int32_t x0 = area.x, x1 = area.x + area.width;
    int32_t top = area.y, bottom = area.y + area.height - 1;
    while (top <= bottom && !AnyVisible(rowAt(top), x0, x1)) ++top;
    if (top > bottom) return {};
    while (!AnyVisible(rowAt(bottom), x0, x1)) --bottom;
    int32_t left = x1, right = x0 - 1;
    for (int32_t y = top; y <= bottom; ++y) {
        const uint32_t* row = rowAt(y);
        for (int32_t x = x0; x < left; ++x) {
            if (Visible(row[x])) {
                left = x;
                break;
            }
        }
        for (int32_t x = x1 - 1; x > right; --x) {
            if (Visible(row[x])) {
                right = x;
                break;
            }
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.width, b.x + b.width);
    const int32_t y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelBox> VisibleRegions(const PageBitmap& page, const std::vector<PixelBox>& rects) {
    std::vector<PixelBox> visible;
    if (page.pixels == nullptr || page.width <= 0 || page.height <= 0) return visible;
    for (const PixelBox& rect : rects) {
        const PixelBox area = Clipped(rect, page);
        const PixelBox box = area.Empty() ? area : VisibleIn(page, area);
        if (!box.Empty()) visible.push_back(box);
    }
    // The library draws nothing outside its regions, so their boxes hold every
    // visible pixel; only without regions is the whole page looked at.
    if (rects.empty()) {
        const PixelBox box = OpaqueBox(page);
        if (!box.Empty()) visible.push_back(box);
    }
    return visible;
}

}  // namespace kelvane::cli
