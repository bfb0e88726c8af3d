// A decoded page bitmap as the library hands it over: 32-bit pixels, bytes
// blue, green, red, alpha in memory, rows of `width` pixels top to bottom.
#pragma once

#include <cstdint>
#include <string>

namespace kelvane::cli {

struct PageBitmap {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// Rectangle in page pixels; empty when width or height is 0.
struct PixelBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// `box` is not empty and lies within `page`.
inline bool BoxInPage(const PageBitmap& page, const PixelBox& box) {
    return !box.Empty() && box.x >= 0 && box.y >= 0 && box.width <= page.width - box.x &&
           box.height <= page.height - box.y;
}

// The smallest box holding every pixel whose alpha is not 0.
PixelBox OpaqueBox(const PageBitmap& page);

// Alpha, red, green, blue of one pixel.
inline uint8_t AlphaOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }
inline uint8_t RedOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
inline uint8_t GreenOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); }
inline uint8_t BlueOf(uint32_t pixel) { return static_cast<uint8_t>(pixel); }

class PngEncoder;

// Writes the `box` part of `page` as a PNG (images/png_encoder.h) that
// decodes to its 8-bit RGBA pixels. Fully transparent pixels are written as
// 0, 0, 0, 0 (their colour bytes carry no meaning). Unless `overwrite`, an
// existing file is left alone and the write fails. Throws CliError naming the
// path on failure.
void WritePng(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite);
// The same with an encoder whose buffers serve page after page.
void WritePng(PngEncoder& encoder, const std::string& path, const PageBitmap& page, const PixelBox& box,
              bool overwrite);

}  // namespace kelvane::cli
