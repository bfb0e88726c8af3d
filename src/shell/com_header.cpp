#include "shell/com_header.h"

#include "platform/atomic_count.h"

namespace kelvane {

static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");

int32_t AddReference(ComHeader& header) { return InterlockedIncrementCount(&header.refCount); }

int32_t DropReference(ComHeader& header) { return InterlockedDecrementCount(&header.refCount); }

}  // namespace kelvane
