// Pixel of a pixel code in a CLUT of 4, 16 or 256 entries: codes narrower
// than the table go through the default map tables, wider ones through the
// EN 300 743 reductions (10.5 to 10.8).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "dvbsub/code_colours.h"
#include "dvbsub/default_cluts.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

uint8_t Reduce4To2(uint8_t code) { return static_cast<uint8_t>(((code >> 3) & 1) << 1 | ((code & 0x7) != 0 ? 1 : 0)); }

uint8_t Reduce8To2(uint8_t code) { return static_cast<uint8_t>(((code >> 7) & 1) << 1 | ((code & 0x70) != 0 ? 1 : 0)); }

int EntryIndex(int entryCount, uint8_t code, int codeBits) {
    switch (codeBits) {
    case 2: code &= 0x3; return entryCount == 4 ? code : entryCount == 16 ? Map2To4(code) : Map2To8(code);
    case 4: code &= 0xF; return entryCount == 4 ? Reduce4To2(code) : entryCount == 16 ? code : Map4To8(code);
    case 8: return entryCount == 4 ? Reduce8To2(code) : entryCount == 16 ? code >> 4 : code;
    default: return -1;
    }
}

uint32_t Grey(uint32_t pixel) {
    uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    uint32_t g = std::min(31 * red / 100 + 59 * green / 100 + 11 * blue / 100, 255u);
    return (pixel & 0xFF000000u) | (g << 16) | (g << 8) | g;
}

}  // namespace

uint32_t SubtitleDecoder::LookUpColour(const ClutRecord& clut, uint8_t code, int codeBits) {
    int n = clut.entryCount;
    if (n != 4 && n != 16 && n != 256) return 0;
    int index = EntryIndex(n, code, codeBits);
    return index < 0 ? 0 : clut.entries[index];
}

namespace {

// A size that a look-up knows; 0 for any other.
uint16_t KnownSize(const ClutRecord& clut) {
    const int n = clut.entryCount;
    return n == 4 || n == 16 || n == 256 ? static_cast<uint16_t>(n) : 0;
}

// A code that a CLUT of n entries (4, 16 or 256) takes to its entry.
int CodeOfEntry(int n, int entry) {
    switch (n) {
    case 4: return (entry >> 1) << 7 | (entry & 1) << 4;
    case 16: return entry << 4;
    default: return entry;
    }
}

uint32_t Shown(uint32_t pixel, bool greyscale) { return greyscale ? Grey(pixel) : pixel; }

}  // namespace

void ColoursOfCodes(const ClutRecord& clut, bool greyscale, CodeColours& colours) {
    const uint16_t n = KnownSize(clut);
    colours.entryCount = n;
    colours.byNibble = n != 256;
    if (n == 0) {
        std::fill(std::begin(colours.pixels), std::end(colours.pixels), 0u);
    } else {
        for (int code = 0; code < kClutEntries; ++code)
            colours.pixels[code] = Shown(clut.entries[EntryIndex(n, static_cast<uint8_t>(code), 8)], greyscale);
    }
    if (!colours.byNibble) return;
    for (int nibble = 0; nibble < 16; ++nibble) {
        uint8_t bytes[4];
        std::memcpy(bytes, &colours.pixels[nibble << 4], sizeof bytes);
        for (int k = 0; k < 4; ++k) colours.planes[k][nibble] = bytes[k];
    }
}

bool SameColours(const CodeColours& colours, const ClutRecord& clut, bool greyscale) {
    const uint16_t n = KnownSize(clut);
    if (n != colours.entryCount) return false;
    for (int entry = 0; entry < n; ++entry) {
        if (Shown(clut.entries[entry], greyscale) != colours.pixels[CodeOfEntry(n, entry)]) return false;
    }
    return true;
}

}  // namespace kelvane
