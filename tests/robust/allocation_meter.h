// Counts what the global operator new hands out in this test program (the
// replacement lives in allocation_meter.cpp), and outside Windows what
// calloc does (the program is linked with calloc and free wrapped): live
// bytes, their peak since the last mark, and the number of allocations.
#pragma once

#include <cstddef>

namespace kelvane::test {

struct AllocationMeter {
    // Starts a window: the peak becomes the bytes live now.
    static void Mark();
    static size_t LiveBytes();
    static size_t PeakBytes();
    static size_t Allocations();
    // Blocks larger than bytes are refused from now on (0: none is).
    static void RefuseAbove(size_t bytes);
};

}  // namespace kelvane::test
