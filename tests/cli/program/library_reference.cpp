#include "library_reference.h"

#include "extraction/next_subtitle.h"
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
        const NextSubtitle next = ReadNextSubtitle(*extractor);
        const HRESULT hr = next.result;
        if (hr == E_FAIL) break;
        if (next.pageTimeOut != 0 && hr >= 0 && hr <= 2) timeOuts[next.pid] = next.pageTimeOut;
        if (hr != KELVANE_END_OF_DISPLAY_SET) continue;
        ReferenceDisplaySet set;
        set.pid = next.pid;
        set.timeMs = next.timeMs;
        set.pageTimeOut = timeOuts[next.pid];
        set.cleared = next.pageCleared != 0;
        set.width = next.width;
        set.height = next.height;
        set.pixels.assign(next.bitmap, next.bitmap + size_t(next.width) * size_t(next.height));
        sets.push_back(std::move(set));
    }
    return sets;
}

}  // namespace kelvane::cli::testing
