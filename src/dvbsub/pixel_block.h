// Pixel-data sub-blocks of object data (EN 300 743 7.2.5.1): the items of
// one field decoded a line at a time into region stores.
#pragma once

#include <cstdint>

#include "dvbsub/pixel_work.h"
#include "dvbsub/region_store.h"

namespace kelvane {

// Where an object stands: in the store of a region slot, at a position,
// with the region_depth of that region (1 2-bit, 2 4-bit, 3 8-bit), which
// chooses the map tables its codes go through.
struct ObjectPlacement {
    RegionStore* store;
    int32_t x;
    int32_t y;
    uint8_t depth;
};

// One field's sub-block: segment[start, start + length) of the object data
// segment's data; no bit past segment[segmentLength - 1] is read.
struct PixelBlock {
    const uint8_t* segment;
    int32_t segmentLength;
    int32_t start;
    int32_t length;
};

struct FieldLines {
    int32_t lines;  // end-of-line codes read
    bool cut;       // the block does not lie whole inside the segment
};

// Decodes block into the placements, which share their depth and the room
// their stores leave right of them (the object's width, above 0): field line
// k goes to row y + firstLine + 2k of each, from column x on. Lines before
// firstWritten are read but not written. With keepCodeOne there is one
// placement, and pixels of code 1 keep what its store holds.
// lineBuffer holds kMaxObjectLine + kPixelLineSlack codes.
FieldLines DecodePixelBlock(const PixelBlock& block, const ObjectPlacement* placements, int count, int32_t firstLine,
                            int32_t firstWritten, bool keepCodeOne, uint8_t* lineBuffer, PixelWork& work);

}  // namespace kelvane
