// EN 300 743 2-, 4- and 8-bit/pixel code strings. Each reads one string up
// to its end-of-string code (without the stuffing that follows it) and
// appends its pixels, coloured by LookUpColour, to the line.
#pragma once

#include "dvbsub/decoder_records.h"
#include "dvbsub/pixel_line.h"
#include "esinfo/bit_reader.h"

namespace kelvane {

void Read2BitPixelString(BitReader& reader, const ClutRecord& clut, PixelLine& line);
void Read4BitPixelString(BitReader& reader, const ClutRecord& clut, PixelLine& line);
void Read8BitPixelString(BitReader& reader, const ClutRecord& clut, PixelLine& line);

}  // namespace kelvane
