// CKelvaneObj: the extractor object behind IKelvane. It owns everything of
// one transport stream file: the input file, the program catalogue and the
// registered subtitle streams, and serialises every call through its lock.
#pragma once

// The C view of kelvane.h first, before any header that includes it too.
#include "shell/c_view.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/catalogue_scan.h"
#include "catalog/program_catalog.h"
#include "extract/program_timelines.h"
#include "extract/subtitle_channel.h"
#include "extract/subtitle_pump.h"
#include "platform/input_file.h"
#include "platform/object_lock.h"
#include "shell/com_header.h"
#include "ts/recording_span.h"
#include "tsfile/open_file.h"

namespace kelvane {

struct CKelvaneObj : ComHeader {
    int32_t dataStart = 0;
    int32_t packetExtra = 0;
    int64_t readPosition = 0;
    int64_t fileSize = 0;
    ObjectLock lock;
    InputFile file;
    wchar_t path[kPathCapacity] = {};
    // The registered subtitle streams, freed in the destructor before the
    // catalogue, and the memory they may hold together.
    ChannelBudget channelBudget;
    std::vector<SubtitleChannel> subtitleChannels;
    std::unique_ptr<ProgramCatalog> catalog;
    // The scan that fills catalog, kept for further scans and for what it
    // found beside the catalogue; then the clock of the scanned packets and
    // of the file's last chunk.
    std::unique_ptr<CatalogueScan> catalogueScan;
    RecordingSpan recordingSpan;
    // The millisecond counter of GetNextSubtitle's time budget; tests put a
    // counter of their own here to make the budget a count of packets.
    TickSource ticks = GetTickCountMs;
    // The recording's timelines of the programs of the registered streams.
    ProgramTimelines timelines;
    // Registration index of the channel whose PES packet the last
    // GetNextSubtitle decoded; -1 before the first and after Rewind.
    int32_t decodedChannel = -1;
    // ScanFile has run on the open file: streams may be registered.
    bool scanned = false;

    CKelvaneObj();
    ~CKelvaneObj();
    CKelvaneObj(const CKelvaneObj&) = delete;
    CKelvaneObj& operator=(const CKelvaneObj&) = delete;

    // The object behind an IKelvane pointer that this module handed out.
    static CKelvaneObj* From(IKelvane* self) { return static_cast<CKelvaneObj*>(reinterpret_cast<ComHeader*>(self)); }
    static CKelvaneObj* From(IKelvane2* self) { return From(reinterpret_cast<IKelvane*>(self)); }
    static CKelvaneObj* From(IKelvane3* self) { return From(reinterpret_cast<IKelvane*>(self)); }
    static CKelvaneObj* From(IKelvane4* self) { return From(reinterpret_cast<IKelvane*>(self)); }
    IKelvane* Interface() { return reinterpret_cast<IKelvane*>(static_cast<ComHeader*>(this)); }

    // Slots 3 to 18, each run with the lock held by the method table.
    HRESULT ScanFile();
    // startTick: the tick count taken before the lock was entered.
    HRESULT GetNextSubtitle(uint32_t* pid, void* ignored1, void* ignored2, int32_t* timeMs, uint8_t* pageTimeOut,
                            uint32_t* pageCleared, uint32_t** bitmap, int32_t* width, int32_t* height,
                            int32_t* progress, uint32_t startTick);
    HRESULT OpenFile(const wchar_t* newPath);
    HRESULT Rewind();
    HRESULT AddSubtitleStream(int32_t pid, int32_t tag, int32_t greyscale);
    HRESULT GetStreamDetails(int32_t program, int32_t stream, StreamDetails* details) const;
    HRESULT GetProgramCount(int32_t* count) const;
    HRESULT GetStreamCount(int32_t program, int32_t* count) const;
    HRESULT GetSubtitlingEntry(int32_t program, int32_t stream, int32_t entry, SubtitlingEntry* out) const;
    HRESULT GetTeletextEntry(int32_t program, int32_t stream, int32_t entry, TeletextEntry* out) const;
    HRESULT GetVideoInfo(int32_t program, int32_t stream, VideoInfo* out) const;
    HRESULT GetAudioInfo(int32_t program, int32_t stream, AudioInfo* out) const;
    HRESULT GetProgramInfo(int32_t program, uint16_t* programNumber, uint16_t* pmtPid) const;
    HRESULT GetStreamInfo(int32_t program, int32_t stream, uint16_t* pid, int32_t* streamType) const;
    HRESULT GetServiceCount(int32_t* count) const;
    HRESULT GetServiceInfo(int32_t service, uint8_t* providerName, uint8_t* serviceName, uint16_t* serviceId) const;

    // Slots 19 to 21 of IKelvane2 (page_queries.cpp).
    HRESULT GetPageInfo(KelvanePageInfo* info) const;
    HRESULT GetPageRegion(int32_t region, KelvaneRegionRect* rect) const;
    HRESULT GetProgramTimeline(int32_t program, KelvaneProgramTimeline* out);
    // Slots 22 to 24 of IKelvane2 (teletext_queries.cpp).
    HRESULT AddTeletextPage(int32_t pid, int32_t magazine, int32_t page);
    HRESULT GetTeletextPage(KelvaneTeletextPage* out) const;
    HRESULT GetTeletextRow(int32_t row, KelvaneTeletextRow* record, uint8_t* text, int32_t capacity) const;
    // Slots 25 to 28 of IKelvane3 (reception_queries.cpp, page_queries.cpp,
    // unlisted_queries.cpp).
    HRESULT GetReception(int32_t pid, KelvaneReception* reception) const;
    HRESULT GetVisibleBox(KelvanePixelBox* box) const;
    HRESULT GetUnlistedStreamCount(int32_t* count) const;
    HRESULT GetUnlistedStream(int32_t index, KelvaneUnlistedStream* stream) const;
    // Slots 29 and 30 of IKelvane4 (recording_queries.cpp).
    HRESULT GetRecordingSpan(KelvaneRecordingSpan* span) const;
    HRESULT GetDescribedStreamType(int32_t program, int32_t stream, int32_t* streamType) const;
    HRESULT GetUnlistedProgramCount(int32_t* count) const;
    HRESULT GetUnlistedProgram(int32_t index, KelvaneUnlistedProgram* program) const;

private:
    bool HasStream(int32_t program, int32_t stream) const;
};

// IUnknown of the object; no lock is taken.
HRESULT KELVANE_STDCALL ObjectQueryInterface(IKelvane* self, const IID* riid, void** ppv);
// IKelvane2 to IKelvane4 begin with IKelvane's method table, so these
// serve all four interfaces.
ULONG KELVANE_STDCALL ObjectAddRef(IKelvane* self);
ULONG KELVANE_STDCALL ObjectRelease(IKelvane* self);

// The method table of every object: IKelvane4's, which begins with
// IKelvane3's, IKelvane2's and so with IKelvane's.
extern const IKelvane4Vtbl kelvaneMethods;

// CreateInstance without an outer object: a new extractor queried for riid.
// A new object that the query refuses is destroyed at once.
HRESULT CreateKelvaneObject(const IID* riid, void** ppv);

}  // namespace kelvane
