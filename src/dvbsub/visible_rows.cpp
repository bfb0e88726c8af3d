// The visible pixels of the page bitmap, row by row.
#include "dvbsub/visible_rows.h"

#include <algorithm>
#include <iterator>

namespace kelvane {

void VisibleRows::Forget() {
    std::fill(std::begin(first_), std::end(first_), uint16_t{0});
    std::fill(std::begin(end_), std::end(end_), uint16_t{0});
    rows_ = 0;
}

void VisibleRows::Rescan(const PageBitmap& page, int32_t y, int32_t lo, int32_t hi) {
    const uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
    const auto visible = [](uint32_t pixel) { return (pixel >> 24) != 0; };
    const uint32_t* first = std::find_if(row + lo, row + hi, visible);
    if (first == row + hi) {
        Clear(y);
        return;
    }
    const uint32_t* last = row + hi - 1;
    while (!visible(*last)) --last;
    Set(y, static_cast<int32_t>(first - row), static_cast<int32_t>(last - row) + 1);
}

void VisibleRows::Set(int32_t y, int32_t first, int32_t end) {
    rows_ += (end != 0 ? 1 : 0) - (end_[y] != 0 ? 1 : 0);
    first_[y] = static_cast<uint16_t>(first);
    end_[y] = static_cast<uint16_t>(end);
}

PixelRect VisibleRows::Box(int32_t height) const {
    PixelRect box{};
    for (int32_t y = 0; y < height && rows_ > 0; ++y) {
        if (end_[y] != 0) box = Bounds(box, PixelRect{first_[y], y, end_[y], y + 1});
    }
    return box;
}

}  // namespace kelvane
