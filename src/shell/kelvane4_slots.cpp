#include "shell/kelvane4_slots.h"

#include "shell/locked_call.h"

namespace kelvane {

HRESULT KELVANE_STDCALL GetRecordingSpanSlot(IKelvane4* self, KelvaneRecordingSpan* span) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetRecordingSpan(span); });
}

HRESULT KELVANE_STDCALL GetDescribedStreamTypeSlot(IKelvane4* self, int32_t program, int32_t stream,
                                                   int32_t* streamType) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetDescribedStreamType(program, stream, streamType); });
}

HRESULT KELVANE_STDCALL GetUnlistedProgramCountSlot(IKelvane4* self, int32_t* count) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetUnlistedProgramCount(count); });
}

HRESULT KELVANE_STDCALL GetUnlistedProgramSlot(IKelvane4* self, int32_t index, KelvaneUnlistedProgram* program) {
    return Locked(self, [&](CKelvaneObj& o) { return o.GetUnlistedProgram(index, program); });
}

}  // namespace kelvane
