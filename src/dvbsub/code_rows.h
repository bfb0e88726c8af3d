// Rows of a region store's codes drawn as pixels of the page bitmap.
#pragma once

#include <cstdint>

#include "dvbsub/code_colours.h"

namespace kelvane {

// How a row is drawn. ByCodes looks each code up (eight equal codes are one
// fill) and draws any colours. The nibble ways draw colours that are set by
// the codes' high nibbles: sixteen (SSSE3) or thirty-two (AVX2) codes at a
// time, through the four byte planes of the sixteen pixels (x86 only).
enum class RowDrawing : uint8_t { ByCodes, NibblesSsse3, NibblesAvx2 };

// The processor can draw rows that way.
bool CanDrawRows(RowDrawing way);

// Writes the pixels of width codes to row, the fastest way the processor
// has for colours. True when one of them is visible (alpha above 0).
bool DrawCodeRow(uint32_t* row, const uint8_t* codes, int32_t width, const CodeColours& colours);

// The same in the given way, which CanDrawRows; a nibble way needs colours
// with byNibble set.
bool DrawCodeRow(RowDrawing way, uint32_t* row, const uint8_t* codes, int32_t width, const CodeColours& colours);

}  // namespace kelvane
