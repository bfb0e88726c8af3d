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

}  // namespace kelvane
