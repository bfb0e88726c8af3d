// Large blocks of memory that start as zero bytes.
#pragma once

#include <cstddef>

namespace kelvane {

// bytes zero bytes, or null when the memory cannot be had. Elsewhere than
// on Windows the block comes from calloc, which hands a large block out as
// fresh pages of the system without writing them: they take no memory
// until they are written. On Windows it comes from operator new and is
// cleared.
void* AllocateZeroedBlock(size_t bytes);

// A block of AllocateZeroedBlock (null does nothing).
void FreeZeroedBlock(void* block);

}  // namespace kelvane
