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

PixelBox VisibleIn(const PageBitmap& page, const PixelBox& area) {
    int32_t left = area.x + area.width, right = -1, top = area.y + area.height, bottom = -1;
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
        for (int32_t x = area.x; x < area.x + area.width; ++x) {
            if (AlphaOf(row[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? PixelBox{} : PixelBox{left, top, right - left + 1, bottom - top + 1};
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
