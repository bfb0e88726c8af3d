// The method table of IKelvane, IKelvane2 and IKelvane3: slots 0 to 2 are the
// object's IUnknown; every slot from 3 on enters the object's lock with a
// scope guard, calls one member and turns any exception into a result code.
#include "shell/kelvane2_slots.h"
#include "shell/kelvane3_slots.h"
#include "shell/kelvane4_slots.h"
#include "shell/locked_call.h"

namespace kelvane {

namespace {

using O = CKelvaneObj;

HRESULT KELVANE_STDCALL ScanFile(IKelvane* self) {
    return Locked(self, [&](O& object) { return object.ScanFile(); });
}
HRESULT KELVANE_STDCALL GetNextSubtitle(IKelvane* self, uint32_t* pid, void* ignored1, void* ignored2, int32_t* timeMs,
                                        uint8_t* pageTimeOut, uint32_t* pageCleared, uint32_t** bitmap, int32_t* width,
                                        int32_t* height, int32_t* progress) {
    // The 3000 ms budget counts from before the lock is entered.
    const uint32_t start = CKelvaneObj::From(self)->ticks();
    return Locked(self, [&](O& object) {
        return object.GetNextSubtitle(pid, ignored1, ignored2, timeMs, pageTimeOut, pageCleared, bitmap, width, height,
                                      progress, start);
    });
}
HRESULT KELVANE_STDCALL OpenFile(IKelvane* self, const wchar_t* path) {
    return Locked(self, [&](O& object) { return object.OpenFile(path); });
}
HRESULT KELVANE_STDCALL Rewind(IKelvane* self) {
    return Locked(self, [&](O& object) { return object.Rewind(); });
}
HRESULT KELVANE_STDCALL AddSubtitleStream(IKelvane* self, int32_t pid, int32_t tag, int32_t greyscale) {
    return Locked(self, [&](O& object) { return object.AddSubtitleStream(pid, tag, greyscale); });
}
HRESULT KELVANE_STDCALL GetStreamDetails(IKelvane* self, int32_t program, int32_t stream, StreamDetails* details) {
    return Locked(self, [&](O& object) { return object.GetStreamDetails(program, stream, details); });
}
HRESULT KELVANE_STDCALL GetProgramCount(IKelvane* self, int32_t* count) {
    return Locked(self, [&](O& object) { return object.GetProgramCount(count); });
}
HRESULT KELVANE_STDCALL GetStreamCount(IKelvane* self, int32_t program, int32_t* count) {
    return Locked(self, [&](O& object) { return object.GetStreamCount(program, count); });
}
HRESULT KELVANE_STDCALL GetSubtitlingEntry(IKelvane* self, int32_t program, int32_t stream, int32_t entry,
                                           SubtitlingEntry* out) {
    return Locked(self, [&](O& object) { return object.GetSubtitlingEntry(program, stream, entry, out); });
}
HRESULT KELVANE_STDCALL GetTeletextEntry(IKelvane* self, int32_t program, int32_t stream, int32_t entry,
                                         TeletextEntry* out) {
    return Locked(self, [&](O& object) { return object.GetTeletextEntry(program, stream, entry, out); });
}
HRESULT KELVANE_STDCALL GetVideoInfo(IKelvane* self, int32_t program, int32_t stream, VideoInfo* out) {
    return Locked(self, [&](O& object) { return object.GetVideoInfo(program, stream, out); });
}
HRESULT KELVANE_STDCALL GetAudioInfo(IKelvane* self, int32_t program, int32_t stream, AudioInfo* out) {
    return Locked(self, [&](O& object) { return object.GetAudioInfo(program, stream, out); });
}
HRESULT KELVANE_STDCALL GetProgramInfo(IKelvane* self, int32_t program, uint16_t* programNumber, uint16_t* pmtPid) {
    return Locked(self, [&](O& object) { return object.GetProgramInfo(program, programNumber, pmtPid); });
}
HRESULT KELVANE_STDCALL GetStreamInfo(IKelvane* self, int32_t program, int32_t stream, uint16_t* pid,
                                      int32_t* streamType) {
    return Locked(self, [&](O& object) { return object.GetStreamInfo(program, stream, pid, streamType); });
}
HRESULT KELVANE_STDCALL GetServiceCount(IKelvane* self, int32_t* count) {
    return Locked(self, [&](O& object) { return object.GetServiceCount(count); });
}
HRESULT KELVANE_STDCALL GetServiceInfo(IKelvane* self, int32_t service, uint8_t* providerName, uint8_t* serviceName,
                                       uint16_t* serviceId) {
    return Locked(self,
                  [&](O& object) { return object.GetServiceInfo(service, providerName, serviceName, serviceId); });
}

}  // namespace

const IKelvane4Vtbl kelvaneMethods = {
    {{{
          ObjectQueryInterface, ObjectAddRef,    ObjectRelease,  ScanFile,
          GetNextSubtitle,      OpenFile,        Rewind,         AddSubtitleStream,
          GetStreamDetails,     GetProgramCount, GetStreamCount, GetSubtitlingEntry,
          GetTeletextEntry,     GetVideoInfo,    GetAudioInfo,   GetProgramInfo,
          GetStreamInfo,        GetServiceCount, GetServiceInfo,
      },
      GetPageInfoSlot,
      GetPageRegionSlot,
      GetProgramTimelineSlot,
      AddTeletextPageSlot,
      GetTeletextPageSlot,
      GetTeletextRowSlot},
     GetReceptionSlot,
     GetVisibleBoxSlot,
     GetUnlistedStreamCountSlot,
     GetUnlistedStreamSlot},
    GetRecordingSpanSlot,
    GetDescribedStreamTypeSlot,
    GetUnlistedProgramCountSlot,
    GetUnlistedProgramSlot,
};

}  // namespace kelvane
