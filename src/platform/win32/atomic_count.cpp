#include "platform/atomic_count.h"

#include <windows.h>

namespace kelvane {

static_assert(sizeof(LONG) == sizeof(int32_t), "reference counts are 32-bit LONGs");

int32_t InterlockedIncrementCount(volatile int32_t* count) {
    return InterlockedIncrement(reinterpret_cast<volatile LONG*>(count));
}

int32_t InterlockedDecrementCount(volatile int32_t* count) {
    return InterlockedDecrement(reinterpret_cast<volatile LONG*>(count));
}

}  // namespace kelvane
