// Default CLUTs and map tables of EN 300 743 (10.1 to 10.4 and 10.9).
#include "dvbsub/default_cluts.h"

namespace kelvane {
namespace {

// Bit b (1 = most significant) of an entry index of width bits.
uint32_t Bit(uint32_t index, int width, int b) { return (index >> (width - b)) & 1u; }

uint32_t Entry256(uint32_t i) {
    uint32_t b1 = Bit(i, 8, 1), b2 = Bit(i, 8, 2), b3 = Bit(i, 8, 3), b4 = Bit(i, 8, 4);
    uint32_t b5 = Bit(i, 8, 5), b6 = Bit(i, 8, 6), b7 = Bit(i, 8, 7), b8 = Bit(i, 8, 8);
    if (b1 == 0) {
        uint32_t red = 85 * (2 * b4 + b8), green = 85 * (2 * b3 + b7), blue = 85 * (2 * b2 + b6);
        if (b5 == 1) return MakePixel(red, green, blue, 128);
        if (b2 == 0 && b3 == 0 && b4 == 0) {
            if (i == 0) return MakePixel(0, 0, 0, 0);
            return MakePixel(255 * b8, 255 * b7, 255 * b6, 64);
        }
        return MakePixel(red, green, blue, 255);
    }
    uint32_t red = 43 * b8 + 85 * b4, green = 43 * b7 + 85 * b3, blue = 43 * b6 + 85 * b2;
    if (b5 == 0) return MakePixel(127 + red, 127 + green, 127 + blue, 255);
    return MakePixel(red, green, blue, 255);
}

uint32_t Entry16(uint32_t i) {
    if (i == 0) return MakePixel(0, 0, 0, 0);
    uint32_t level = Bit(i, 4, 1) == 0 ? 255 : 128;
    return MakePixel(level * Bit(i, 4, 4), level * Bit(i, 4, 3), level * Bit(i, 4, 2), 255);
}

}  // namespace

void BuildDefaultClut256(ClutRecord& clut) {
    for (uint32_t i = 0; i < 256; ++i) clut.entries[i] = Entry256(i);
    clut.entryCount = 256;
}

void BuildDefaultClut16(ClutRecord& clut) {
    for (uint32_t i = 0; i < 16; ++i) clut.entries[i] = Entry16(i);
    clut.entryCount = 16;
}

void BuildDefaultClut4(ClutRecord& clut) {
    clut.entries[0] = MakePixel(0, 0, 0, 0);
    clut.entries[1] = MakePixel(255, 255, 255, 255);
    clut.entries[2] = MakePixel(0, 0, 0, 255);
    clut.entries[3] = MakePixel(128, 128, 128, 255);
    clut.entryCount = 4;
}

uint8_t Map2To4(uint8_t code) {
    static constexpr uint8_t kMap[4] = {0x0, 0x7, 0x8, 0xF};
    return kMap[code & 3];
}

uint8_t Map2To8(uint8_t code) {
    static constexpr uint8_t kMap[4] = {0x00, 0x77, 0x88, 0xFF};
    return kMap[code & 3];
}

uint8_t Map4To8(uint8_t code) { return static_cast<uint8_t>((code & 0xF) * 0x11); }

}  // namespace kelvane
