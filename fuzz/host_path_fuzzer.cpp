// The whole host path on a file made from the input: OpenFile, ScanFile,
// every query, AddSubtitleStream for every stream and a few PIDs the
// catalogue does not list, AddTeletextPage for the teletext subtitle pages
// and one page no descriptor lists, GetProgramTimeline for every program,
// GetNextSubtitle until E_FAIL (reading the rows of every teletext page, and
// the times and regions of every page through IKelvane2), Rewind, the same
// once more, Release. The scan reads chunks of 188,000 bytes and catalogues
// nothing from a file shorter than one, so with the first input byte even
// the rest is repeated into a file of kRepeatedFileSize bytes; with it odd
// the rest is the file as it stands.
#include "shell/kelvane_obj.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue_invariants.h"
#include "support/next_subtitle.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// The file each input is written to, one per fuzzing process; it is removed
// after the input has run.
const std::string& InputPath() {
    static const std::string path = "/tmp/kelvane_host_path_fuzz_" + std::to_string(getpid()) + ".ts";
    return path;
}

constexpr size_t kRepeatedFileSize = 200000;
constexpr size_t kSubtitleChannels = 16;
constexpr size_t kOtherChannels = 4;
constexpr size_t kTeletextPages = 16;

// The file's bytes made from the input, as the first input byte asks.
std::vector<uint8_t> FileImage(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    std::vector<uint8_t> image(data + 1, data + size);
    if ((data[0] & 1) != 0 || image.empty()) return image;
    const size_t period = image.size();
    while (image.size() < kRepeatedFileSize) image.push_back(image[image.size() - period]);
    return image;
}

bool WriteFile(const std::vector<uint8_t>& image) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = image.empty() || std::fwrite(image.data(), 1, image.size(), file) == image.size();
    return std::fclose(file) == 0 && written;
}

bool IsKnownResult(HRESULT result) {
    return result == S_OK || result == S_FALSE || result == KELVANE_NOT_SUBTITLE_DATA ||
           result == E_TIME_BUDGET_EXCEEDED || result == E_OUTOFMEMORY || result == E_FAIL;
}

// Reads the rows of the teletext page just delivered; false when it was none.
bool ReadTeletextPage(IKelvane2* object) {
    KelvaneTeletextPage page{};
    if (object->lpVtbl->GetTeletextPage(object, &page) != S_OK) return false;
    Require(page.magazine >= 1 && page.magazine <= 8 && page.rowCount >= 0 && page.rowCount <= 24);
    for (int32_t r = 0; r < page.rowCount; ++r) {
        KelvaneTeletextRow row{};
        uint8_t text[KELVANE_TELETEXT_ROW_TEXT_CAPACITY];
        Require(object->lpVtbl->GetTeletextRow(object, r, &row, text, sizeof text) == S_OK);
        Require(row.textLength > 0 && row.textLength < KELVANE_TELETEXT_ROW_TEXT_CAPACITY && text[row.textLength] == 0);
    }
    return true;
}

constexpr uint64_t kPtsPeriod = uint64_t{1} << 33;

// GetPageInfo and GetPageRegion of the page just delivered: the page's own
// PID, a PTS of 33 bits, every region it reports inside the page bitmap and
// none beyond regionCount. A teletext page has no bitmap and no regions.
void CheckPageLayout(IKelvane2* object, uint32_t pid, uint32_t cleared, int32_t width, int32_t height) {
    const IKelvane2Vtbl& m = *object->lpVtbl;
    KelvanePageInfo info{};
    Require(m.GetPageInfo(object, &info) == S_OK);
    Require(info.pid == pid && info.pageCleared == cleared && info.reserved == 0);
    Require(info.pts < kPtsPeriod && (info.ptsPresent == 1 || (info.ptsPresent == 0 && info.pts == 0)));
    Require(width == 0 ? info.regionCount == 0 : info.displayWidth > 0 && info.displayHeight > 0);
    for (int32_t r = -1; r <= info.regionCount; ++r) {
        KelvaneRegionRect rect{};
        const HRESULT result = m.GetPageRegion(object, r, &rect);
        if (r < 0 || r == info.regionCount) {
            Require(result == E_INVALIDARG);
            continue;
        }
        Require(result == S_OK && rect.regionId <= 0xFF);
        Require(rect.left >= 0 && rect.top >= 0 && rect.width > 0 && rect.height > 0);
        Require(rect.left + rect.width <= width && rect.top + rect.height <= height);
    }
    Require(m.GetPageInfo(object, nullptr) == E_POINTER && m.GetPageRegion(object, 0, nullptr) == E_POINTER);
}

// GetProgramTimeline for every program and for the indices just outside.
void CheckTimelines(IKelvane2* object) {
    int32_t programs = 0;
    Require(object->lpVtbl->kelvane.GetProgramCount(reinterpret_cast<IKelvane*>(object), &programs) == S_OK);
    for (int32_t p = -1; p <= programs; ++p) {
        KelvaneProgramTimeline timeline{};
        const HRESULT result = object->lpVtbl->GetProgramTimeline(object, p, &timeline);
        if (p < 0 || p == programs) {
            Require(result == E_INVALIDARG);
            continue;
        }
        Require(result == S_OK && timeline.originFound <= 1 && timeline.programStartFound <= 1);
        Require(timeline.originPts < kPtsPeriod && (timeline.originFound == 1 || timeline.originPts == 0));
        Require((timeline.originFound == 1 && timeline.programStartFound == 1) || timeline.programStart == 0);
    }
}

// Calls GetNextSubtitle until E_FAIL. Every call reads at least one packet
// of at least 188 bytes, so more calls than that mean the pump is stuck;
// only a call that hands out a teletext page may read none (a PES packet
// ends several pages, the end of the file ends every page), at most once
// per registered page for each packet.
void PumpToEnd(IKelvane* object, size_t fileSize, size_t teletextPages) {
    IKelvane2* object2 = reinterpret_cast<IKelvane2*>(object);
    KelvanePageInfo none{};
    Require(object2->lpVtbl->GetPageInfo(object2, &none) == E_FAIL);
    const size_t callLimit = fileSize / 188 + 4;
    size_t teletextCalls = 0;
    for (size_t calls = 0;; ++calls) {
        Require(calls - teletextCalls <= callLimit && teletextCalls <= callLimit * teletextPages);
        const kelvane::test::NextSubtitle next = kelvane::test::ReadNextSubtitle(object);
        Require(IsKnownResult(next.result));
        if (next.result == E_FAIL) return;
        // A packet past the object's memory budget is answered without a page;
        // the call limit above still bounds how often that may happen.
        if (next.result == E_TIME_BUDGET_EXCEEDED || next.result == E_OUTOFMEMORY) continue;
        if (ReadTeletextPage(object2)) {
            Require(next.bitmap == nullptr && next.width == 0 && next.height == 0);
            CheckPageLayout(object2, next.pid, next.pageCleared, 0, 0);
            ++teletextCalls;
            continue;
        }
        // A decoded page: its whole bitmap must be readable.
        Require(next.bitmap != nullptr && next.width > 0 && next.height > 0);
        volatile uint32_t last = next.bitmap[static_cast<size_t>(next.width) * static_cast<size_t>(next.height) - 1];
        (void)last;
        CheckPageLayout(object2, next.pid, next.pageCleared, next.width, next.height);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> image = FileImage(data, size);
    if (!WriteFile(image)) return 0;
    void* out = nullptr;
    Require(kelvane::CreateKelvaneObject(&IID_IKelvane, &out) == S_OK);
    IKelvane* object = static_cast<IKelvane*>(out);
    const IKelvaneVtbl& m = *object->lpVtbl;

    const std::string& narrow = InputPath();
    const std::wstring path(narrow.begin(), narrow.end());
    Require(m.OpenFile(object, path.c_str()) == S_OK);
    const HRESULT scan = m.ScanFile(object);
    Require(scan == S_OK || scan == E_NO_PACKET_SYNC || scan == E_SCAN_INCOMPLETE || scan == E_FAIL);

    // As a host does: the subtitle streams, a few others, some unknown PIDs.
    // Each registration costs a page bitmap and a PES buffer, so a catalogue
    // of thousands of streams is not registered whole.
    std::vector<int32_t> pids;
    size_t others = 0;
    IKelvane2* object2 = reinterpret_cast<IKelvane2*>(object);
    size_t teletextPages = 0;
    const kelvane::test::CatalogueWalk walk = kelvane::fuzz::CheckedCatalogue(object);
    kelvane::test::ForEachListedStream(walk, [&](const kelvane::test::WalkedStream& stream) {
        const uint16_t pid = stream.details.record.pid;
        bool teletextSubtitles = false;
        for (const kelvane::test::IndexedAnswer<TeletextEntry>& entry : stream.teletext) {
            const uint16_t type = entry.record.teletextType;
            if (!entry.inside || (type != 2 && type != 5)) continue;
            teletextSubtitles = true;
            if (teletextPages == kTeletextPages) continue;
            const HRESULT added =
                object2->lpVtbl->AddTeletextPage(object2, pid, entry.record.magazineNumber, entry.record.pageNumber);
            Require(added == S_OK || added == E_FAIL || added == E_INVALIDARG);
            teletextPages += added == S_OK ? 1 : 0;
        }
        if (teletextSubtitles) {
            if (object2->lpVtbl->AddTeletextPage(object2, pid, 8, 0x88) == S_OK) ++teletextPages;
            return;
        }
        const bool subtitles = stream.details.record.subtitlingCount > 0;
        if (subtitles ? pids.size() < kSubtitleChannels : others++ < kOtherChannels) pids.push_back(pid);
    });
    pids.insert(pids.end(), {0x0000, 0x0011, 0x1FFF, 0x2000, -1});
    for (int32_t pid : pids) m.AddSubtitleStream(object, pid, 0, pid & 1);

    CheckTimelines(object2);
    PumpToEnd(object, image.size(), teletextPages);
    CheckTimelines(object2);
    m.Rewind(object);
    PumpToEnd(object, image.size(), teletextPages);
    Require(m.Release(object) == 0);
    std::remove(narrow.c_str());
    return 0;
}
