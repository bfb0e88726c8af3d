// What reception lost on one registered stream, counted from the stream's
// first packet on; a rewind keeps the counts.
#pragma once

#include <cstdint>

#include "dvbsub/segment_drops.h"

namespace kelvane {

struct ReceptionCounters {
    uint32_t packets = 0;           // transport packets of the PID read by the subtitle pump
    uint32_t continuityErrors = 0;  // packets whose continuity_counter did not follow on
    // PES packets that lost data: completed with a gap or short of their
    // PES_packet_length, or dropped whole (longer than the assembler holds,
    // or their start lost). The end of the file cutting a PES packet short
    // is no loss of reception: that alone is not counted.
    uint32_t pesDamaged = 0;
    SegmentDrops segments;  // segments of DVB subtitle PES packets not applied
};

}  // namespace kelvane
