// EN 300 743 2-, 4- and 8-bit/pixel code strings. Each reads one string up
// to its end-of-string code, or until its line is full (without the
// stuffing that follows it), and appends its pixels to the line, the pixel
// of code c being codes[c]. With keepCodeOne (non_modifying_colour_flag),
// pixels of code 1 keep what the line held there.
#pragma once

#include "dvbsub/pixel_code_reader.h"
#include "dvbsub/pixel_line.h"

namespace kelvane {

void Read2BitPixelString(PixelCodeReader& reader, const uint8_t (&codes)[4], bool keepCodeOne, PixelLine& line);
void Read4BitPixelString(PixelCodeReader& reader, const uint8_t (&codes)[16], bool keepCodeOne, PixelLine& line);
void Read8BitPixelString(PixelCodeReader& reader, const uint8_t (&codes)[256], bool keepCodeOne, PixelLine& line);

}  // namespace kelvane
