// Interlocked increment and decrement of reference counts.
#pragma once

#include <cstdint>

namespace kelvane {

// Atomically adds one to *count and returns the new value.
int32_t InterlockedIncrementCount(volatile int32_t* count);
// Atomically subtracts one from *count and returns the new value.
int32_t InterlockedDecrementCount(volatile int32_t* count);

}  // namespace kelvane
