// The slots that IKelvane3 adds after IKelvane2's 25, each through the
// object's lock-and-catch helper.
#pragma once

#include "shell/c_view.h"

namespace kelvane {

HRESULT KELVANE_STDCALL GetReceptionSlot(IKelvane3* self, int32_t pid, KelvaneReception* reception);
HRESULT KELVANE_STDCALL GetVisibleBoxSlot(IKelvane3* self, KelvanePixelBox* box);
HRESULT KELVANE_STDCALL GetUnlistedStreamCountSlot(IKelvane3* self, int32_t* count);
HRESULT KELVANE_STDCALL GetUnlistedStreamSlot(IKelvane3* self, int32_t index, KelvaneUnlistedStream* stream);

}  // namespace kelvane
