#include "robust/host_session.h"

#include <algorithm>
#include <utility>

#include "robust/object_probe.h"
#include "shell/kelvane_factory.h"
#include "support/catalogue_walk.h"
#include "support/next_subtitle.h"

namespace kelvane::test {

namespace {

// FNV-1a over the pixels.
uint64_t HashPixels(const uint32_t* pixels, size_t count) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ pixels[i]) * 1099511628211ull;
    }
    return hash;
}

void Put(CatalogueListing& listing, HRESULT result, std::initializer_list<int64_t> values) {
    if (result != S_OK) {
        listing.push_back(-1);
        return;
    }
    listing.insert(listing.end(), values);
}

void ListStream(const WalkedStream& stream, CatalogueListing& listing) {
    const StreamDetails& details = stream.details.record;
    Put(listing, stream.details.result,
        {details.streamType, details.pid, details.selectedForAnalysis, details.language[0], details.language[1],
         details.language[2], details.language[3], details.subtitlingCount, details.teletextCount});
    Put(listing, stream.info.result, {stream.info.record.pid, stream.info.record.streamType});
    for (const IndexedAnswer<SubtitlingEntry>& answer : stream.subtitling) {
        const SubtitlingEntry& entry = answer.record;
        if (!answer.inside) continue;
        Put(listing, answer.result,
            {entry.language[0], entry.language[1], entry.language[2], entry.subtitlingType, entry.compositionPageId,
             entry.ancillaryPageId});
    }
    for (const IndexedAnswer<TeletextEntry>& answer : stream.teletext) {
        const TeletextEntry& entry = answer.record;
        if (!answer.inside) continue;
        Put(listing, answer.result,
            {entry.language[0], entry.language[1], entry.language[2], entry.teletextType, entry.magazineNumber,
             entry.pageNumber});
    }
    const VideoInfo& video = stream.video.record;
    Put(listing, stream.video.result,
        {video.width, video.height, video.aspectX, video.aspectY, video.activeFormat,
         static_cast<int64_t>(video.framePeriodNum), static_cast<int64_t>(video.framePeriodDen), video.profile,
         video.level, video.bitRate, video.pictureStructure});
    const AudioInfo& audio = stream.audio.record;
    Put(listing, stream.audio.result,
        {audio.channels, audio.layer, audio.mpegVersion, audio.sampleRate, audio.bitRate});
}

}  // namespace

std::vector<int32_t> ListedPids(IKelvane* object) {
    constexpr size_t kOtherStreams = 4;
    std::vector<int32_t> subtitles;
    std::vector<int32_t> others;
    ForEachListedStream(WalkCatalogue(object), [&](const WalkedStream& stream) {
        const StreamDetails& details = stream.details.record;
        if (details.subtitlingCount > 0) {
            subtitles.push_back(details.pid);
        } else if (others.size() < kOtherStreams) {
            others.push_back(details.pid);
        }
    });
    subtitles.insert(subtitles.end(), others.begin(), others.end());
    return subtitles;
}

CatalogueListing ListCatalogue(IKelvane* object) {
    const CatalogueWalk walk = WalkCatalogue(object);
    CatalogueListing listing;
    Put(listing, walk.programCount.result, {walk.programCount.record});
    for (const WalkedProgram& program : walk.programs) {
        if (!program.inside) continue;
        Put(listing, program.info.result, {program.info.record.programNumber, program.info.record.pmtPid});
        Put(listing, program.streamCount.result, {program.streamCount.record});
        for (const WalkedStream& stream : program.streams) {
            if (stream.inside) ListStream(stream, listing);
        }
    }
    Put(listing, walk.serviceCount.result, {walk.serviceCount.record});
    for (const IndexedAnswer<ServiceInfoRecord>& answer : walk.services) {
        const ServiceInfoRecord& service = answer.record;
        if (!answer.inside) continue;
        Put(listing, answer.result, {service.serviceId});
        for (int i = 0; answer.result == S_OK && i < 100; ++i) {
            listing.push_back(service.providerName[i] * 256 + service.serviceName[i]);
        }
    }
    return listing;
}

IKelvane* NewExtractor() {
    void* factory = nullptr;
    if (GetKelvaneClassObject(&CLSID_Kelvane, &IID_IClassFactory, &factory) != S_OK) return nullptr;
    auto* classFactory = static_cast<KelvaneClassFactory*>(factory);
    void* object = nullptr;
    const HRESULT created = classFactory->lpVtbl->CreateInstance(classFactory, nullptr, &IID_IKelvane, &object);
    classFactory->lpVtbl->Release(classFactory);
    return created == S_OK ? static_cast<IKelvane*>(object) : nullptr;
}

PageRecord NextPageRecord(IKelvane* object, bool hashBitmap) {
    NextSubtitle marks;
    marks.timeMs = -1;
    const NextSubtitle next = ReadNextSubtitle(object, marks);
    PageRecord page;
    page.result = next.result;
    page.pid = next.pid;
    page.pageCleared = next.pageCleared;
    page.width = next.width;
    page.height = next.height;
    if (page.result == S_OK || page.result == S_FALSE) page.timeMs = next.timeMs;
    if (hashBitmap && next.bitmap != nullptr && page.width > 0 && page.height > 0) {
        page.bitmapHash = HashPixels(next.bitmap, static_cast<size_t>(page.width) * static_cast<size_t>(page.height));
    }
    return page;
}

PumpResult PumpToEnd(IKelvane* object, bool hashBitmap, int64_t callLimit) {
    PumpResult pump;
    while (pump.calls < callLimit) {
        const int64_t from = ReadPosition(object);
        PageRecord page = NextPageRecord(object, hashBitmap);
        ++pump.calls;
        const int64_t packets = (ReadPosition(object) - from) / PacketSize(object);
        if (packets > pump.mostPacketsInACall) pump.mostPacketsInACall = packets;
        if (page.result == E_FAIL) {
            pump.ended = true;
            break;
        }
        if (page.result != E_TIME_BUDGET_EXCEEDED) pump.pages.push_back(page);
    }
    return pump;
}

bool IsScanResult(HRESULT result) {
    return result == S_OK || result == E_NO_PACKET_SYNC || result == E_SCAN_INCOMPLETE || result == E_FAIL;
}

bool IsSubtitleResult(HRESULT result) {
    return result == S_OK || result == S_FALSE || result == KELVANE_NOT_SUBTITLE_DATA ||
           result == E_TIME_BUDGET_EXCEEDED || result == E_FAIL;
}

HostRun RunHostPath(const std::wstring& path, const std::vector<int32_t>& extraPids, bool hashBitmap,
                    int64_t callLimit) {
    HostRun run;
    IKelvane* object = NewExtractor();
    if (object == nullptr) {
        run.open = E_OUTOFMEMORY;
        return run;
    }
    const IKelvaneVtbl& m = *object->lpVtbl;
    CountBudgetInPackets(object);
    run.open = m.OpenFile(object, path.c_str());
    run.scan = m.ScanFile(object);
    run.listing = ListCatalogue(object);
    std::vector<int32_t> pids = ListedPids(object);
    pids.insert(pids.end(), extraPids.begin(), extraPids.end());
    for (int32_t pid : pids) run.registrationResults.push_back(m.AddSubtitleStream(object, pid, 0, 0));

    PumpResult first = PumpToEnd(object, hashBitmap, callLimit);
    run.rewind = m.Rewind(object);
    PumpResult second = PumpToEnd(object, hashBitmap, callLimit);
    run.firstPass = std::move(first.pages);
    run.secondPass = std::move(second.pages);
    run.calls = first.calls + second.calls;
    run.pumpStopped = first.ended && second.ended;
    run.mostPacketsInACall = std::max(first.mostPacketsInACall, second.mostPacketsInACall);
    run.finalRelease = m.Release(object);
    return run;
}

}  // namespace kelvane::test
