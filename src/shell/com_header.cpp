#include "shell/com_header.h"

#include "platform/atomic_count.h"

namespace kelvane {

static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");

ULONG KELVANE_STDCALL SharedAddRef(ComHeader* self) {
    return static_cast<ULONG>(InterlockedIncrementCount(&self->refCount));
}

}  // namespace kelvane
