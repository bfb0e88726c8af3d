// The pixels that the 256 codes of a region store are drawn as in a CLUT.
#pragma once

#include <cstdint>

#include "dvbsub/decoder_records.h"

namespace kelvane {

struct CodeColours {
    // pixels[c] is the pixel of the 8-bit code c (the look-up rule of
    // SubtitleDecoder::LookUpColour).
    uint32_t pixels[kClutEntries];
    // The size of the CLUT they were taken from (0 for one of no size that
    // a look-up knows: every code is transparent).
    uint16_t entryCount;
    // A CLUT of 4 or 16 entries (or none) gives each code the pixel of its
    // high nibble. planes[k][n] is then byte k (in memory) of the pixel of
    // high nibble n.
    bool byNibble;
    uint8_t planes[4][16];
};

// colours becomes the pixels of the codes in clut, turned grey (luminance
// kept) where greyscale is set.
void ColoursOfCodes(const ClutRecord& clut, bool greyscale, CodeColours& colours);

// colours are those that ColoursOfCodes would give for clut: looked at
// through the CLUT entries that the codes use, one code for each.
bool SameColours(const CodeColours& colours, const ClutRecord& clut, bool greyscale);

}  // namespace kelvane
