// The progress bar of `kelvane extract` on a terminal's stderr: one line,
// redrawn in place, as wide as the terminal at most and redrawn at most ten
// times a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kelvane::cli {

// The bar's line for a terminal of `columns`: "[####......]  42.0%  7 pages",
// then `part` when given ("recording 2/5"), at most columns - 1 characters
// (a line that fills the last column wraps on some terminals); the bar goes
// first when the room is short.
std::string ProgressLine(int columns, int32_t perMille, size_t pages, const std::string& part = "");

class ProgressBar {
public:
    // Draws nothing unless `enabled`; asks the terminal of `out` for its
    // width at each redraw, so that a resized window is followed.
    ProgressBar(FILE* out, bool enabled);
    // The same with the width and a clock in milliseconds given.
    ProgressBar(FILE* out, bool enabled, std::function<int()> columns, std::function<int64_t()> clockMs);
    // A run that stops on a failure or a signal leaves the line ended, so
    // that its message starts a line of its own.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Progress in per mille of the file (values beyond 1000 show as full).
    // Redraws when the values changed and a tenth of a second passed since
    // the last redraw.
    void Update(int32_t perMille, size_t pages);
    // Draws the last values if they are not shown yet and ends the line.
    void Finish();
    // The updates from now on are of part `part` (from 0) of `parts` (the
    // recordings of a run): their per mille takes the bar from
    // `fromPerMille` to `toPerMille`, their pages add to those shown so far,
    // and the line names the part when there are several.
    void StartPart(size_t part, size_t parts, int32_t fromPerMille, int32_t toPerMille);

private:
    void Draw();

    FILE* out_;
    bool enabled_;
    std::function<int()> columns_;
    std::function<int64_t()> clockMs_;
    bool drawn_ = false;
    int64_t drawnAtMs_ = 0;
    int32_t perMille_ = 0;
    size_t pages_ = 0;
    int32_t drawnPerMille_ = -1;
    size_t drawnPages_ = 0;
    std::string part_;  // "recording 2/5"; empty for a single part
    int32_t partFrom_ = 0;
    int32_t partTo_ = 1000;
    size_t pagesBefore_ = 0;
};

}  // namespace kelvane::cli
