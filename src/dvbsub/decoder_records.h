// State records of the EN 300 743 subtitle decoder: the page composition,
// region slots, CLUT slots and pixel rectangles.
#pragma once

#include <cstdint>

#include "dvbsub/pixel_rect.h"

namespace kelvane {

// Largest display definition accepted, in each dimension (a larger one is
// ignored: up to 65536 x 65536 pixels could be coded).
constexpr int32_t kMaxBitmapSide = 4096;

constexpr int kMaxPageRegions = 16;
constexpr int kRegionSlotCount = 16;
constexpr int kClutSlotCount = 16;
// Region and CLUT slots are taken in turn: the slot after last (-1 before
// the first) in a table of count slots.
constexpr int NextSlot(int last, int count) { return (last + 1) % count; }
constexpr int kMaxRegionObjects = 50;
constexpr int kClutEntries = 256;

// Outcome of one DecodePesData call; the values reach the host unchanged.
enum class DecodeResult : uint8_t {
    EndOfDisplaySet = 0,
    NoEndOfDisplaySet = 1,
    NotSubtitleData = 2,
};

struct PageRegion {
    uint8_t regionId;
    uint16_t horizontalAddress;
    uint16_t verticalAddress;
};

struct PageComposition {
    PageRegion regions[kMaxPageRegions];
    uint8_t regionCount;
    uint8_t pageTimeOut;  // page_time_out, seconds
    uint8_t pageState;    // page_state: 0 normal case, 1 acquisition point, 2 mode change
};

struct RegionObject {
    uint16_t objectId;
    uint16_t horizontalPosition;
    uint16_t verticalPosition;
};

struct RegionRecord {
    uint8_t inUse;
    uint8_t regionId;
    uint8_t fillFlag;
    uint16_t width;
    uint16_t height;
    uint8_t compatibilityLevel;
    uint8_t depth;
    uint8_t clutId;
    uint8_t pixelCode8;
    uint8_t pixelCode4;
    uint8_t pixelCode2;
    RegionObject objects[kMaxRegionObjects];
    uint8_t objectCount;
};

// Entries are pixels as stored in the page bitmap: 0xAARRGGBB.
struct ClutRecord {
    uint8_t inUse;
    uint8_t clutId;
    uint16_t entryCount;
    uint32_t entries[kClutEntries];
};

// A region of the composed page: its rectangle in page bitmap pixels.
struct ShownRegion {
    uint8_t regionId;
    PixelRect rect;
};

}  // namespace kelvane
