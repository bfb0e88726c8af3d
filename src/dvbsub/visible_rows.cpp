// The visible pixels of the page bitmap, row by row.
#include "dvbsub/visible_rows.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kelvane {

void VisibleRows::Forget() {
    std::fill(std::begin(first_), std::end(first_), uint16_t{0});
    std::fill(std::begin(end_), std::end(end_), uint16_t{0});
    rows_ = 0;
}

namespace {

bool Visible(uint32_t pixel) { return (pixel >> 24) != 0; }

// Some of the four pixels from p on is visible.
bool AnyOfFourVisible(const uint32_t* p) {
    uint64_t two[2];
    std::memcpy(two, p, sizeof two);
    return ((two[0] | two[1]) & 0xFF000000FF000000ull) != 0;
}

}  // namespace

// Four pixels are looked at a time, from each end, until one is visible.
void VisibleRows::Rescan(const PageBitmap& page, int32_t y, int32_t lo, int32_t hi) {
    const uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
    int32_t first = lo;
    while (first + 4 <= hi && !AnyOfFourVisible(row + first)) first += 4;
    while (first < hi && !Visible(row[first])) ++first;
    if (first == hi) {
        Clear(y);
        return;
    }
    int32_t end = hi;
    while (end - 4 > first && !AnyOfFourVisible(row + end - 4)) end -= 4;
    while (!Visible(row[end - 1])) --end;
    Set(y, first, end);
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
