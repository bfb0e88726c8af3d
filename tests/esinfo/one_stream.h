// One stream's findings with the analysers' working storage and state, for
// driving an analyser directly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "esinfo/analysers.h"
#include "esinfo/stream_findings.h"

namespace kelvane::test {

using VideoAnalyserFunction = bool (*)(VideoWorkspace&, FormatDetails&, VideoScanState&, const uint8_t*, int32_t,
                                       int32_t);
using AudioAnalyserFunction = bool (*)(FormatDetails&, const uint8_t*, int32_t, int32_t);

class OneStream {
public:
    // Runs the analyser over a copy of data in an allocation of its exact
    // size: a read beyond the data is a read beyond the allocation.
    bool Analyse(VideoAnalyserFunction analyser, const std::vector<uint8_t>& data) {
        std::unique_ptr<uint8_t[]> exact = ExactCopy(data);
        return analyser(workspace, found, state, exact.get(), 0, static_cast<int32_t>(data.size()));
    }
    bool Analyse(AudioAnalyserFunction analyser, const std::vector<uint8_t>& data) {
        std::unique_ptr<uint8_t[]> exact = ExactCopy(data);
        return analyser(found, exact.get(), 0, static_cast<int32_t>(data.size()));
    }
    StreamFindings& Stream() { return found; }
    VideoScanState& State() { return state; }

    VideoWorkspace workspace;
    StreamFindings found;
    VideoScanState state;

private:
    static std::unique_ptr<uint8_t[]> ExactCopy(const std::vector<uint8_t>& data) {
        auto exact = std::make_unique<uint8_t[]>(data.size());
        std::copy(data.begin(), data.end(), exact.get());
        return exact;
    }
};

}  // namespace kelvane::test
