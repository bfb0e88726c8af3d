#include "platform/zeroed_block.h"

#include <cstring>
#include <new>

namespace kelvane {

void* AllocateZeroedBlock(size_t bytes) {
    void* block = ::operator new(bytes, std::nothrow);
    if (block != nullptr) std::memset(block, 0, bytes);
    return block;
}

void FreeZeroedBlock(void* block) { ::operator delete(block); }

}  // namespace kelvane
