// Display definition segment (EN 300 743 7.2.1): the size of the page
// bitmap and, with a display window, where the page's addresses start.
#include "bytes/byte_reader.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {

// The fields are fixed: their bytes are checked against the data, not the
// segment length.
void SubtitleDecoder::ApplyDisplayDefinition(const uint8_t* data, int32_t, int32_t available) {
    ByteReader view(data, available);
    bool windowed = (view.U8(0) & 0x08) != 0;
    int32_t width = view.U16(1) + 1;
    int32_t height = view.U16(3) + 1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = width - 1;
    int32_t bottom = height - 1;
    if (windowed) {
        left = view.U16(5);
        right = view.U16(7);
        top = view.U16(9);
        bottom = view.U16(11);
    }
    if (!view.Good() || width > kMaxBitmapSide || height > kMaxBitmapSide) return;

    // The window's size is kept for the host; one whose maximum lies before
    // its minimum is given as empty, and one reaching beyond the display
    // ends at its edges.
    left = left < width ? left : width;
    top = top < height ? top : height;
    right = right < width ? right : width - 1;
    bottom = bottom < height ? bottom : height - 1;
    const int32_t newWindowWidth = right >= left ? right - left + 1 : 0;
    const int32_t newWindowHeight = bottom >= top ? bottom - top + 1 : 0;
    if (width == bitmapWidth && height == bitmapHeight && left == windowLeft && top == windowTop) {
        windowWidth = newWindowWidth;
        windowHeight = newWindowHeight;
        pageUnavailable = 0;
        return;
    }

    // The page is composed again in the new geometry.
    size_t pixels = static_cast<size_t>(width) * height;
    if (pixels != static_cast<size_t>(bitmapWidth) * bitmapHeight) {
        // Past the memory budget the definition is ignored, as an oversized
        // one is, its window too. A bitmap that cannot be allocated leaves the old one and
        // its size, and no page is shown in a size the stream did not ask
        // for.
        switch (ResizeBitmap(width, height)) {
        case Resize::OverBudget: return;
        case Resize::NoMemory: pageUnavailable = 1; return;
        case Resize::Done: break;
        }
        composer_.Forget();
    } else {
        composer_.Clear(Bitmap());
        bitmapWidth = width;
        bitmapHeight = height;
    }
    pageUnavailable = 0;
    windowLeft = left;
    windowTop = top;
    windowWidth = newWindowWidth;
    windowHeight = newWindowHeight;
}

}  // namespace kelvane
