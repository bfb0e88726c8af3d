#include "platform/zeroed_block.h"

#include <cstdlib>

namespace kelvane {

void* AllocateZeroedBlock(size_t bytes) { return std::calloc(bytes, 1); }

void FreeZeroedBlock(void* block) { std::free(block); }

}  // namespace kelvane
