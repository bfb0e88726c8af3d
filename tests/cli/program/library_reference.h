// The library's own answers for a fixture, read in-process through the same
// public interface, to check what the program printed and wrote.
#pragma once

#include "input/catalogue.h"
#include "kelvane_module.h"

#include <string>
#include <vector>

namespace kelvane::cli::testing {

// An extractor with the file opened and scanned.
ExtractorHandle ScannedExtractor(const std::string& path, HRESULT* scanResult = nullptr);

Catalogue ReferenceCatalogue(const std::string& path);

// A completed display set of one stream as GetNextSubtitle delivered it.
struct ReferenceDisplaySet {
    uint32_t pid = 0;
    int32_t timeMs = 0;
    int pageTimeOut = 0;
    bool cleared = true;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Every completed display set of the given PIDs, in file order.
std::vector<ReferenceDisplaySet> ReferenceDisplaySets(const std::string& path, const std::vector<uint16_t>& pids);

}  // namespace kelvane::cli::testing
