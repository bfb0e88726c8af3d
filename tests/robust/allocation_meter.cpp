#include "robust/allocation_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace kelvane::test {

namespace {

std::atomic<size_t> live{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> allocations{0};
std::atomic<size_t> refusedAbove{0};

size_t BlockSize(void* block) {
#if defined(_WIN32)
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

void* Take(size_t requested) {
    const size_t limit = refusedAbove.load();
    if (limit != 0 && requested > limit) return nullptr;
    void* block = std::malloc(requested == 0 ? 1 : requested);
    if (block == nullptr) return nullptr;
    const size_t size = BlockSize(block);
    const size_t now = live.fetch_add(size) + size;
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    allocations.fetch_add(1);
    return block;
}

void Give(void* block) {
    if (block == nullptr) return;
    live.fetch_sub(BlockSize(block));
    std::free(block);
}

#if !defined(_WIN32)

// Blocks of calloc that are counted (page bitmaps): an open-addressed set
// of the live ones, which takes no memory from the heap it measures.
constexpr int kSlotBits = 16;
constexpr size_t kSlots = size_t{1} << kSlotBits;
std::mutex zeroedLock;
void* zeroed[kSlots];
size_t zeroedLive = 0;
std::atomic<bool> anyZeroed{false};

size_t SlotOf(const void* block) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull >> (64 - kSlotBits));
}

size_t NextSlot(size_t slot) { return (slot + 1) & (kSlots - 1); }

void Track(void* block) {
    std::lock_guard<std::mutex> hold(zeroedLock);
    if (++zeroedLive > kSlots / 2) std::abort();  // more live blocks than the meter follows
    size_t slot = SlotOf(block);
    while (zeroed[slot] != nullptr) slot = NextSlot(slot);
    zeroed[slot] = block;
    anyZeroed.store(true);
}

// Removes block where it is tracked, moving back the entries after it that
// its slot kept from their own.
bool Untrack(void* block) {
    if (!anyZeroed.load()) return false;
    std::lock_guard<std::mutex> hold(zeroedLock);
    size_t hole = SlotOf(block);
    while (zeroed[hole] != nullptr && zeroed[hole] != block) hole = NextSlot(hole);
    if (zeroed[hole] == nullptr) return false;
    zeroed[hole] = nullptr;
    --zeroedLive;
    for (size_t next = NextSlot(hole); zeroed[next] != nullptr; next = NextSlot(next)) {
        const size_t home = SlotOf(zeroed[next]);
        // The entry may stay unless the hole lies between its home and it.
        const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (stays) continue;
        zeroed[hole] = zeroed[next];
        zeroed[next] = nullptr;
        hole = next;
    }
    return true;
}

#endif

void* TakeOrThrow(size_t size) {
    void* block = Take(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void AllocationMeter::Mark() { peak.store(live.load()); }
size_t AllocationMeter::LiveBytes() { return live.load(); }
size_t AllocationMeter::PeakBytes() { return peak.load(); }
size_t AllocationMeter::Allocations() { return allocations.load(); }
void AllocationMeter::RefuseAbove(size_t bytes) { refusedAbove.store(bytes); }

}  // namespace kelvane::test

using kelvane::test::Give;
using kelvane::test::Take;
using kelvane::test::TakeOrThrow;

void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, size_t) noexcept { Give(block); }
void operator delete[](void* block, size_t) noexcept { Give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Give(block); }

#if !defined(_WIN32)
// The library takes page bitmaps from calloc; this program is linked with
// calloc and free wrapped (-Wl,--wrap), so that those blocks are counted
// and refused like the others.
extern "C" void* __real_calloc(size_t count, size_t size);
extern "C" void __real_free(void* block);

extern "C" void* __wrap_calloc(size_t count, size_t size) {
    const size_t limit = kelvane::test::refusedAbove.load();
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    if (limit != 0 && count * size > limit) return nullptr;
    void* block = __real_calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    using namespace kelvane::test;
    const size_t bytes = BlockSize(block);
    const size_t now = live.fetch_add(bytes) + bytes;
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    allocations.fetch_add(1);
    Track(block);
    return block;
}

extern "C" void __wrap_free(void* block) {
    if (block != nullptr && kelvane::test::Untrack(block))
        kelvane::test::live.fetch_sub(kelvane::test::BlockSize(block));
    __real_free(block);
}
#endif
