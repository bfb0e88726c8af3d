// A catalogue of one program with one stream, for driving an analyser
// directly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/program_catalog.h"

namespace kelvane::test {

using Analyser = HRESULT (*)(ProgramCatalog*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);

class OneStreamCatalog {
public:
    explicit OneStreamCatalog(uint16_t streamType) {
        ProgramEntry program;
        StreamEntry stream;
        stream.streamType = streamType;
        program.streams.push_back(stream);
        catalog.programs.push_back(program);
    }

    // Runs the analyser over a copy of data in an allocation of its exact
    // size: a read beyond the data is a read beyond the allocation.
    HRESULT Analyse(Analyser analyser, const std::vector<uint8_t>& data) {
        auto exact = std::make_unique<uint8_t[]>(data.size());
        std::copy(data.begin(), data.end(), exact.get());
        return analyser(&catalog, exact.get(), 0, 0, 0, static_cast<int32_t>(data.size()));
    }
    StreamEntry& Stream() { return catalog.Stream(0, 0); }
    VideoScanState& State() { return catalog.videoScanStates[0][0]; }

    ProgramCatalog catalog;
};

}  // namespace kelvane::test
