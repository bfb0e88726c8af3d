// Runs transport stream files through an extractor object the way a host
// does: the class factory, OpenFile, ScanFile, every catalogue query,
// AddSubtitleStream, GetNextSubtitle until E_FAIL, Rewind. Everything is
// recorded as plain values so runs can be compared.
#pragma once

#include "shell/c_view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::test {

// One GetNextSubtitle answer. bitmapHash is 0 unless it was asked for.
struct PageRecord {
    HRESULT result = 0;
    uint32_t pid = 0;
    int32_t timeMs = 0;
    uint32_t pageCleared = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t bitmapHash = 0;

    bool operator==(const PageRecord&) const = default;
    auto operator<=>(const PageRecord&) const = default;
};

// Everything the queries report, flattened into numbers in query order.
using CatalogueListing = std::vector<int64_t>;

// The PIDs a host registers: every stream with subtitling entries, then the
// first few of the others (each registered stream costs its page bitmap and
// PES buffer, and a hostile catalogue may list thousands), catalogue order.
std::vector<int32_t> ListedPids(IKelvane* object);

// Every query for every index the counts report; a query that fails inside
// the counts shows as the value -1 in its place.
CatalogueListing ListCatalogue(IKelvane* object);

// A new extractor object from the class factory, holding one reference.
IKelvane* NewExtractor();

// GetNextSubtitle once. With hashBitmap, the whole page bitmap is read.
PageRecord NextPageRecord(IKelvane* object, bool hashBitmap);

struct PumpResult {
    std::vector<PageRecord> pages;  // every answer but E_TIME_BUDGET_EXCEEDED and E_FAIL
    int64_t calls = 0;
    bool ended = false;              // the last call returned E_FAIL
    int64_t mostPacketsInACall = 0;  // while no other thread pumps the object
};

// GetNextSubtitle until E_FAIL or callLimit calls.
PumpResult PumpToEnd(IKelvane* object, bool hashBitmap, int64_t callLimit);

// Result codes a method may return at all.
bool IsScanResult(HRESULT result);
bool IsSubtitleResult(HRESULT result);

struct HostRun {
    HRESULT open = 0;
    HRESULT scan = 0;
    CatalogueListing listing;
    std::vector<HRESULT> registrationResults;
    std::vector<PageRecord> firstPass;
    std::vector<PageRecord> secondPass;  // after Rewind
    HRESULT rewind = 0;
    int64_t calls = 0;
    bool pumpStopped = true;  // every pass ended with E_FAIL within its call limit
    int64_t mostPacketsInACall = 0;
    ULONG finalRelease = 0;
};

// The whole host path on path; the ListedPids streams are registered, then
// the PIDs in extraPids. No call may exceed callLimit per pass. The time
// budget counts packets (CountBudgetInPackets).
HostRun RunHostPath(const std::wstring& path, const std::vector<int32_t>& extraPids, bool hashBitmap,
                    int64_t callLimit);

}  // namespace kelvane::test
