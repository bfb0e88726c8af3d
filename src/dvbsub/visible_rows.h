// Where the visible pixels (alpha above 0) of the page bitmap lie: the
// first and last of each row, kept up to date by the page's composition so
// that a page's visible box needs no search of its pixels.
#pragma once

#include <cstdint>

#include "dvbsub/decoder_records.h"
#include "dvbsub/pixel_rect.h"

namespace kelvane {

struct PageBitmap {
    uint32_t* pixels;
    int32_t width;  // also the stride
    int32_t height;
};

class VisibleRows {
public:
    // No pixel of the page is visible.
    void Forget();

    // Row y after some of its pixels changed: every visible pixel of the
    // row lies in columns [lo, hi), which are searched from both ends.
    void Rescan(const PageBitmap& page, int32_t y, int32_t lo, int32_t hi);

    // Row y holds no visible pixel.
    void Clear(int32_t y) { Set(y, 0, 0); }

    // The columns [first, end) of row y between its first and last visible
    // pixel; empty when it has none.
    int32_t First(int32_t y) const { return first_[y]; }
    int32_t End(int32_t y) const { return end_[y]; }
    bool Empty(int32_t y) const { return end_[y] == 0; }

    // Some pixel of the page is visible.
    bool Any() const { return rows_ > 0; }

    // The smallest rectangle that holds every visible pixel of rows [0,
    // height); empty when none is.
    PixelRect Box(int32_t height) const;

private:
    void Set(int32_t y, int32_t first, int32_t end);

    // end_ 0 is a row without visible pixels.
    uint16_t first_[kMaxBitmapSide]{};
    uint16_t end_[kMaxBitmapSide]{};
    int32_t rows_ = 0;  // rows with visible pixels
};

}  // namespace kelvane
