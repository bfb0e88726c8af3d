// The line of codes being collected from one object's pixel-code strings.
#pragma once

#include <cstdint>
#include <cstring>

namespace kelvane {

// Longest run one step of a pixel-code string appends (2-bit: 29 + 255).
constexpr int32_t kMaxPixelRun = 284;

// Bytes that pixels holds beyond the line's width: a string takes steps
// while its line is shorter than the width, so the last step may append up
// to kMaxPixelRun codes past it, and a run is written eight codes at a time.
constexpr int32_t kPixelLineSlack = kMaxPixelRun + 7;

struct PixelLine {
    uint8_t* pixels;  // width + kPixelLineSlack bytes
    int32_t width;    // the object's width: a line this long is full
    int32_t count;

    bool Full() const { return count >= width; }

    void Append(uint8_t pixel) { pixels[count++] = pixel; }

    void Append(uint8_t pixel, int32_t run) {
        const uint64_t eight = pixel * 0x0101010101010101ull;
        for (int32_t i = 0; i < run; i += 8) std::memcpy(pixels + count + i, &eight, sizeof eight);
        count += run;
    }

    // A run that writes nothing past its last pixel, for a line whose
    // pixels further on hold what they keep.
    void AppendExactly(uint8_t pixel, int32_t run) {
        std::memset(pixels + count, pixel, static_cast<size_t>(run));
        count += run;
    }

    // Pixels that keep what the line held (a non-modifying colour).
    void Skip(int32_t run) { count += run; }
};

}  // namespace kelvane
