// The slots that IKelvane4 adds after IKelvane3's 29, each through the
// object's lock-and-catch helper.
#pragma once

#include "shell/c_view.h"

namespace kelvane {

HRESULT KELVANE_STDCALL GetRecordingSpanSlot(IKelvane4* self, KelvaneRecordingSpan* span);
HRESULT KELVANE_STDCALL GetDescribedStreamTypeSlot(IKelvane4* self, int32_t program, int32_t stream,
                                                   int32_t* streamType);
HRESULT KELVANE_STDCALL GetUnlistedProgramCountSlot(IKelvane4* self, int32_t* count);
HRESULT KELVANE_STDCALL GetUnlistedProgramSlot(IKelvane4* self, int32_t index, KelvaneUnlistedProgram* program);

}  // namespace kelvane
