#include "shell/kelvane_obj.h"

#include <new>

#include "extract/subtitle_pump.h"
#include "extract/subtitle_registration.h"
#include "shell/module_lock.h"
#include "tsfile/scan_driver.h"

namespace kelvane {

CKelvaneObj::CKelvaneObj() {
    lpVtbl = &kelvaneMethods;
    catalog = std::make_unique<ProgramCatalog>();
    catalogueScan = std::make_unique<CatalogueScan>(*catalog);
    LockModule();
}

CKelvaneObj::~CKelvaneObj() {
    file.Close();
    FreeSubtitleChannels(subtitleChannels);
    catalogueScan.reset();
    catalog.reset();
    UnlockModule();
}

HRESULT KELVANE_STDCALL ObjectQueryInterface(IKelvane* self, const IID* riid, void** ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (riid != nullptr &&
        (SameGuid(*riid, IID_IUnknown) || SameGuid(*riid, IID_IKelvane) || SameGuid(*riid, IID_IKelvane2) ||
         SameGuid(*riid, IID_IKelvane3) || SameGuid(*riid, IID_IKelvane4))) {
        *ppv = self;
        self->lpVtbl->AddRef(self);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG KELVANE_STDCALL ObjectAddRef(IKelvane* self) {
    return static_cast<ULONG>(AddReference(*CKelvaneObj::From(self)));
}

ULONG KELVANE_STDCALL ObjectRelease(IKelvane* self) {
    CKelvaneObj* object = CKelvaneObj::From(self);
    const int32_t count = DropReference(*object);
    if (count == 0) {
        delete object;
    }
    return static_cast<ULONG>(count);
}

HRESULT CreateKelvaneObject(const IID* riid, void** ppv) {
    CKelvaneObj* object = nullptr;
    try {
        object = new CKelvaneObj;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = ObjectQueryInterface(object->Interface(), riid, ppv);
    if (FAILED(result)) {
        delete object;
    }
    return result;
}

namespace {

// The host's result code of a GetNextSubtitle outcome.
HRESULT ResultOf(PumpOutcome outcome) {
    switch (outcome) {
    case PumpOutcome::EndOfDisplaySet: return S_OK;
    case PumpOutcome::NoEndOfDisplaySet: return S_FALSE;
    case PumpOutcome::NotSubtitleData: return 2;
    case PumpOutcome::TimeBudgetSpent: return E_TIME_BUDGET_EXCEEDED;
    case PumpOutcome::EndOfFile: return E_FAIL;
    case PumpOutcome::MemoryRefused: return E_OUTOFMEMORY;
    case PumpOutcome::OutputMissing: return E_POINTER;
    }
    return E_FAIL;
}

}  // namespace

// The end of the file that GetNextSubtitle met does not stop a scan, nor
// outlive it; a failed read or seek does. A scan that finds the packets starts the
// extraction again from the first packet, as Rewind does.
HRESULT CKelvaneObj::ScanFile() {
    if (file.Eof()) file.ClearState();
    const ScanResult result =
        kelvane::ScanFile(file, *catalogueScan, recordingSpan, dataStart, packetExtra, readPosition);
    // Streams may be registered after any scan of the file, also one that
    // found no packet size: GetNextSubtitle then reads 188-byte packets.
    scanned = scanned || file.IsOpen();
    // A probe that met the end of a short file leaves no end-of-file state.
    if (file.Eof()) file.ClearState();
    switch (result) {
    case ScanResult::Complete: Rewind(); return S_OK;
    case ScanResult::Incomplete: Rewind(); return E_SCAN_INCOMPLETE;
    case ScanResult::NoPacketSync: return E_NO_PACKET_SYNC;
    case ScanResult::NothingRead: return E_FAIL;
    }
    return E_FAIL;
}

HRESULT CKelvaneObj::GetNextSubtitle(uint32_t* pid, void*, void*, int32_t* timeMs, uint8_t* pageTimeOut,
                                     uint32_t* pageCleared, uint32_t** bitmap, int32_t* width, int32_t* height,
                                     int32_t* progress, uint32_t startTick) {
    timelines.SettleAll(file, dataStart, packetExtra);
    return ResultOf(kelvane::GetNextSubtitle(
        PacketSource{file, readPosition, packetExtra, fileSize, &timelines}, subtitleChannels,
        {pid, timeMs, pageTimeOut, pageCleared, bitmap, width, height, progress, &decodedChannel}, startTick, ticks));
}

// One object serves one file: a second one is refused and the first stays.
HRESULT CKelvaneObj::OpenFile(const wchar_t* newPath) {
    if (file.IsOpen()) return E_FILE_ALREADY_OPEN;
    switch (OpenTransportFile(newPath, path, file, fileSize)) {
    case FileOpened::Opened: return S_OK;
    case FileOpened::Refused: return E_FAIL;
    case FileOpened::PathTooLong: return E_PATH_TOO_LONG;
    }
    return E_FAIL;
}

HRESULT CKelvaneObj::Rewind() {
    timelines.Restart();
    decodedChannel = -1;
    kelvane::Rewind(file, readPosition, dataStart, subtitleChannels);
    return S_OK;
}

HRESULT CKelvaneObj::AddSubtitleStream(int32_t pid, int32_t tag, int32_t greyscale) {
    if (!scanned) return E_NOT_SCANNED;
    return kelvane::AddSubtitleStream(subtitleChannels, *catalog, pid, tag, greyscale, channelBudget, &timelines)
               ? S_OK
               : E_OUTOFMEMORY;
}

}  // namespace kelvane
