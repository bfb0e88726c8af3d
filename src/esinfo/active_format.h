// Active format description in "DTG1" user data (ETSI TS 101 154 B.3).
#pragma once

#include <cstdint>

#include "kelvane/kelvane.h"

namespace kelvane {

// Reads the AFD bytes at data[m] (the byte after "DTG1"), never at or past
// end: activeFormat is the 4-bit code when active_format_flag is set, else 0.
// Bytes cut by end leave activeFormat as it is.
void ParseActiveFormat(VideoInfo& video, const uint8_t* data, int32_t m, int32_t end);

// True when the four bytes at data[at] lie before end and are "DTG1".
bool IsDtg1(const uint8_t* data, int32_t at, int32_t end);

}  // namespace kelvane
