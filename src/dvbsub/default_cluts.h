// EN 300 743 default CLUTs (256, 16 and 4 entries) and default map tables.
#pragma once

#include <cstdint>

#include "dvbsub/decoder_records.h"

namespace kelvane {

void BuildDefaultClut256(ClutRecord& clut);
void BuildDefaultClut16(ClutRecord& clut);
void BuildDefaultClut4(ClutRecord& clut);

uint8_t Map2To4(uint8_t code);
uint8_t Map2To8(uint8_t code);
uint8_t Map4To8(uint8_t code);

// Pixel 0xAARRGGBB.
constexpr uint32_t MakePixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

}  // namespace kelvane
