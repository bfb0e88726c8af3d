#include "extract/visible_box.h"

#include <algorithm>

#include "dvbsub/subtitle_decoder.h"

namespace kelvane {

VisibleBox VisibleBoxOf(const SubtitleDecoder& decoder) {
    if (decoder.PageCleared() != 0 || decoder.Pixels() == nullptr) return VisibleBox{0, 0, 0, 0};
    const uint32_t* pixels = decoder.Pixels();
    const auto visible = [](uint32_t pixel) { return (pixel >> 24) != 0; };
    int32_t left = decoder.BitmapWidth(), top = decoder.BitmapHeight(), right = 0, bottom = 0;
    for (const ShownRegion& shown : decoder.ShownRegions()) {
        const PixelRect& r = shown.rect;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            const uint32_t* row = pixels + static_cast<size_t>(y) * decoder.BitmapWidth();
            const uint32_t* first = std::find_if(row + r.left, row + r.right, visible);
            if (first == row + r.right) continue;
            // The row's last visible pixel, looked for from its end.
            const uint32_t* last = row + r.right - 1;
            while (!visible(*last)) --last;
            left = std::min(left, static_cast<int32_t>(first - row));
            right = std::max(right, static_cast<int32_t>(last - row) + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right <= left || bottom <= top) return VisibleBox{0, 0, 0, 0};
    return VisibleBox{left, top, right - left, bottom - top};
}

}  // namespace kelvane
