// Segments of one PES packet's data that the decoder could not apply, by
// cause.
#pragma once

#include <cstdint>

namespace kelvane {

struct SegmentDrops {
    uint32_t badLength = 0;    // segment_length runs past the end of the data
    uint32_t unknownType = 0;  // a segment_type EN 300 743 reserves
    uint32_t cut = 0;          // a place where data is missing lies inside the segment

    uint32_t Total() const { return badLength + unknownType + cut; }
};

}  // namespace kelvane
