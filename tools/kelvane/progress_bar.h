// The progress bar of `kelvane extract` on a terminal's stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kelvane::cli {

class ProgressBar {
public:
    // Draws nothing unless `enabled`.
    ProgressBar(FILE* out, bool enabled) : out_(out), enabled_(enabled) {}
    // Progress in per mille of the file (values beyond 1000 show as full).
    void Update(int32_t perMille, size_t pages);
    // Ends the bar's line.
    void Finish();

private:
    FILE* out_;
    bool enabled_;
    bool drawn_ = false;
    int32_t lastPerMille_ = -1;
    size_t lastPages_ = 0;
};

}  // namespace kelvane::cli
