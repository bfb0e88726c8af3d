#include "terminal/progress_bar.h"

#include "terminal/terminal_columns.h"
#include "text/count_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace kelvane::cli {

namespace {

constexpr int64_t kRedrawIntervalMs = 100;
constexpr int kMaxBarWidth = 50;
constexpr int kMinBarWidth = 10;
// Erases what an earlier, longer line left to the right of the cursor.
constexpr char kEraseToEndOfLine[] = "\x1b[K";

int64_t SteadyClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string ProgressLine(int columns, int32_t perMille, size_t pages, const std::string& part) {
    perMille = std::clamp(perMille, 0, 1000);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d.%d%%", perMille / 10, perMille % 10);
    std::string figures = std::string(percent) + "  " + CountText(pages, "page");
    if (!part.empty()) figures += "  " + part;
    size_t room = static_cast<size_t>(std::max(columns - 1, 0));
    // "[", the bar, "] ", then the figures.
    int barWidth = std::min(kMaxBarWidth, static_cast<int>(room) - 3 - static_cast<int>(figures.size()));
    if (barWidth < kMinBarWidth) return figures.substr(0, room);
    int filled = perMille * barWidth / 1000;
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(barWidth - filled), '.');
    line += "] ";
    line += figures;
    return line;
}

ProgressBar::ProgressBar(FILE* out, bool enabled)
    : ProgressBar(
          out, enabled, [out] { return TerminalColumns(out); }, SteadyClockMs) {}

ProgressBar::ProgressBar(FILE* out, bool enabled, std::function<int()> columns, std::function<int64_t()> clockMs)
    : out_(out), enabled_(enabled), columns_(std::move(columns)), clockMs_(std::move(clockMs)) {}

ProgressBar::~ProgressBar() {
    if (!enabled_ || !drawn_) return;
    std::fputc('\n', out_);
}

void ProgressBar::Update(int32_t perMille, size_t pages) {
    if (!enabled_) return;
    perMille_ = partFrom_ + (partTo_ - partFrom_) * std::clamp(perMille, 0, 1000) / 1000;
    pages_ = pagesBefore_ + pages;
    if (drawn_ && perMille_ == drawnPerMille_ && pages_ == drawnPages_) return;
    int64_t now = clockMs_();
    if (drawn_ && now - drawnAtMs_ < kRedrawIntervalMs) return;
    drawnAtMs_ = now;
    Draw();
}

void ProgressBar::Finish() {
    if (!enabled_ || !drawn_) return;
    if (perMille_ != drawnPerMille_ || pages_ != drawnPages_) Draw();
    std::fputc('\n', out_);
    drawn_ = false;
}

void ProgressBar::StartPart(size_t part, size_t parts, int32_t fromPerMille, int32_t toPerMille) {
    partFrom_ = std::clamp(fromPerMille, 0, 1000);
    partTo_ = std::clamp(toPerMille, partFrom_, 1000);
    pagesBefore_ = pages_;
    part_ = parts > 1 ? "recording " + std::to_string(part + 1) + "/" + std::to_string(parts) : "";
}

void ProgressBar::Draw() {
    drawn_ = true;
    drawnPerMille_ = perMille_;
    drawnPages_ = pages_;
    std::fprintf(out_, "\r%s%s", ProgressLine(columns_(), perMille_, pages_, part_).c_str(), kEraseToEndOfLine);
    std::fflush(out_);
}

}  // namespace kelvane::cli
