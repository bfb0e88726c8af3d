// The system's millisecond tick counter.
#pragma once

#include <cstdint>

namespace kelvane {

// Milliseconds since an arbitrary start, wrapping at 2^32 (GetTickCount on
// Windows, a coarse monotonic clock elsewhere). Cheap enough to call once
// per transport packet.
uint32_t GetTickCountMs();

}  // namespace kelvane
