// What both COM classes of the module start with, and the helpers of the
// COM binary conventions they share.
#pragma once

#include <cstdint>
#include <cstring>

#include "shell/c_view.h"

namespace kelvane {

// The method-table pointer, then the reference count. Both CKelvaneFactory
// and CKelvaneObj derive from it and start with it; each has an AddRef and
// a Release of its own, of its method table's slot type, that count here.
struct ComHeader {
    const void* lpVtbl = nullptr;
    volatile int32_t refCount = 0;
};

// Interlocked increment and decrement of the count; the new value.
int32_t AddReference(ComHeader& header);
int32_t DropReference(ComHeader& header);

// GUIDs are equal when all 16 bytes are.
inline bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace kelvane
