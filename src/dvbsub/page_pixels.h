// Memory of a page bitmap, taken as zero bytes (see AllocateZeroedBlock):
// of a 1920 x 1080 page only the rows that regions are drawn on need ever
// become resident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/zeroed_block.h"

namespace kelvane {

struct FreePagePixels {
    void operator()(uint32_t* pixels) const { FreeZeroedBlock(pixels); }
};

using PagePixels = std::unique_ptr<uint32_t[], FreePagePixels>;

// pixels transparent pixels (all four bytes 0); null when the memory
// cannot be had.
inline PagePixels AllocatePagePixels(size_t pixels) {
    return PagePixels(static_cast<uint32_t*>(AllocateZeroedBlock(pixels * sizeof(uint32_t))));
}

}  // namespace kelvane
