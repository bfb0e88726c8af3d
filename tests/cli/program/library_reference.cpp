#include "library_reference.h"

#include "input/catalogue_reader.h"
#include "input/wide_path.h"

#include <gtest/gtest.h>

#include <map>

namespace kelvane::cli::testing {

ExtractorHandle ScannedExtractor(const std::string& path, HRESULT* scanResult) {
    ExtractorHandle extractor = CreateExtractor();
    EXPECT_EQ(extractor->OpenFile(Utf8ToWide(path).value().c_str()), S_OK);
    HRESULT hr = extractor->ScanFile();
    if (scanResult) *scanResult = hr;
    return extractor;
}

Catalogue ReferenceCatalogue(const std::string& path) {
    Catalogue catalogue;
    ExtractorHandle extractor = ScannedExtractor(path, &catalogue.scanResult);
    EXPECT_EQ(ReadCatalogue(*extractor, catalogue), S_OK);
    return catalogue;
}

std::vector<ReferenceDisplaySet> ReferenceDisplaySets(const std::string& path, const std::vector<uint16_t>& pids) {
    ExtractorHandle extractor = ScannedExtractor(path);
    for (uint16_t pid : pids) EXPECT_EQ(extractor->AddSubtitleStream(pid, 0, 0), S_OK);
    std::map<uint32_t, int> timeOuts;
    std::vector<ReferenceDisplaySet> sets;
    for (;;) {
        uint32_t pid = 0, cleared = 1, *bitmap = nullptr;
        int32_t timeMs = 0, width = 0, height = 0, progress = 0;
        uint8_t timeOut = 0;
        HRESULT hr = extractor->GetNextSubtitle(&pid, nullptr, nullptr, &timeMs, &timeOut, &cleared, &bitmap, &width,
                                                &height, &progress);
        if (hr == E_FAIL) break;
        if (timeOut != 0 && hr >= 0 && hr <= 2) timeOuts[pid] = timeOut;
        if (hr != KELVANE_END_OF_DISPLAY_SET) continue;
        ReferenceDisplaySet set;
        set.pid = pid;
        set.timeMs = timeMs;
        set.pageTimeOut = timeOuts[pid];
        set.cleared = cleared != 0;
        set.width = width;
        set.height = height;
        set.pixels.assign(bitmap, bitmap + size_t(width) * size_t(height));
        sets.push_back(std::move(set));
    }
    return sets;
}

}  // namespace kelvane::cli::testing
