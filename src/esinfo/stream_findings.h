// What the scan's format analysis found out about one elementary stream,
// kept beside what its PMT declares.
#pragma once

#include <cstdint>

#include "esinfo/format_details.h"

namespace kelvane {

struct StreamFindings : FormatDetails {
    // The stream type the analysis took the stream for: 0x81 for a stream
    // declared with stream_type 6 and an AC-3 descriptor once one of its PES
    // packets has started; 0 while it has not told the declared type apart.
    uint16_t streamType = 0;
    uint64_t firstPts = 0;  // PTS of the first PES header that carries one
    bool firstPtsValid = false;
};

}  // namespace kelvane
