#include "allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace kelvane::cli::testing {

namespace {

// Each block starts with its size, in a header that keeps the alignment
// operator new promises.
constexpr size_t kHeader = alignof(std::max_align_t);

std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

void* Take(size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) return nullptr;
    *static_cast<size_t*>(block) = size;
    const size_t now = held.fetch_add(size) + size;
    for (size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Give(void* pointer) {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    held.fetch_sub(*static_cast<size_t*>(block));
    std::free(block);
}

void* TakeOrThrow(size_t size) {
    void* pointer = Take(size);
    if (!pointer) throw std::bad_alloc();
    return pointer;
}

size_t base = 0;

}  // namespace

AllocationPeak::AllocationPeak() {
    base = held.load();
    peak.store(base);
}

size_t AllocationPeak::Bytes() const { return peak.load() - base; }

}  // namespace kelvane::cli::testing

using kelvane::cli::testing::Give;
using kelvane::cli::testing::Take;
using kelvane::cli::testing::TakeOrThrow;

void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* pointer) noexcept { Give(pointer); }
void operator delete[](void* pointer) noexcept { Give(pointer); }
void operator delete(void* pointer, size_t) noexcept { Give(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Give(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Give(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Give(pointer); }
