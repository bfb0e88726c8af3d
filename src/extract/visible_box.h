// The box of the visible pixels of a decoded page.
#pragma once

#include <cstdint>

namespace kelvane {

class SubtitleDecoder;

struct VisibleBox {
    int32_t left;
    int32_t top;
    int32_t width;  // width and height 0 when no pixel is visible
    int32_t height;
};

// The smallest rectangle of the page bitmap that holds every pixel with an
// alpha above 0, as the decoder noted it while composing the page.
VisibleBox VisibleBoxOf(const SubtitleDecoder& decoder);

}  // namespace kelvane
