#include "shell/kelvane3_slots.h"

#include "shell/locked_call.h"

namespace kelvane {

HRESULT KELVANE_STDCALL GetReceptionSlot(IKelvane3* self, int32_t pid, KelvaneReception* reception) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetReception(pid, reception); });
}

HRESULT KELVANE_STDCALL GetVisibleBoxSlot(IKelvane3* self, KelvanePixelBox* box) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetVisibleBox(box); });
}

HRESULT KELVANE_STDCALL GetUnlistedStreamCountSlot(IKelvane3* self, int32_t* count) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetUnlistedStreamCount(count); });
}

HRESULT KELVANE_STDCALL GetUnlistedStreamSlot(IKelvane3* self, int32_t index, KelvaneUnlistedStream* stream) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetUnlistedStream(index, stream); });
}

}  // namespace kelvane
