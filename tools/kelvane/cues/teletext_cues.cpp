#include "cues/teletext_cues.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

// Rows 0 to 24 fill the height of a teletext page.
constexpr double kPageRows = 25.0;

// From the top of the first row to the bottom of the last; the rows' text
// is centred, as subtitle pages box it.
CuePlacement RowPlacement(const std::vector<TeletextRowText>& rows) {
    int first = rows.front().rowNumber;
    int last = rows.front().rowNumber;
    for (const TeletextRowText& row : rows) {
        first = std::min(first, row.rowNumber);
        last = std::max(last, row.rowNumber);
    }
    CuePlacement placement;
    placement.top = first / kPageRows;
    placement.bottom = (last + 1) / kPageRows;
    placement.align = CueAlign::Center;
    return placement;
}

}  // namespace

std::string TeletextCueColour(int colour) {
    static const char* const kNames[8] = {"black", "red", "lime", "yellow", "blue", "magenta", "cyan", ""};
    return colour >= 0 && colour < 8 ? kNames[colour] : "";
}

void TeletextCues::EndCue(int64_t endMs) {
    TextCue& cue = shownCue_.cue;
    cue.endMs = std::max(endMs, cue.startMs);
    if (cue.endMs <= 0) {
        // Shown only before 0: left out.
        ++leftOut_;
        return;
    }
    // Shown since before 0: from 0 to its end.
    cue.startMs = std::max<int64_t>(0, cue.startMs);
    ++shownCue_.number;
    if (onEnded_) onEnded_(shownCue_);
}

void TeletextCues::AddPage(int64_t timeMs, const std::vector<TeletextRowText>& rows) {
    if (shown_) EndCue(timeMs);
    shown_ = !rows.empty();
    if (!shown_) return;
    TextCue& cue = shownCue_.cue;
    cue.startMs = timeMs;
    cue.endMs = timeMs;
    cue.lines.clear();
    shownCue_.rows.clear();
    for (const TeletextRowText& row : rows) {
        cue.lines.push_back({row.text, TeletextCueColour(row.colour)});
        shownCue_.rows.push_back(row.rowNumber);
    }
    cue.placement = RowPlacement(rows);
}

void TeletextCues::Finish(int64_t endMs) {
    if (!shown_) return;
    const TextCue& last = shownCue_.cue;
    EndCue(endMs > last.startMs ? endMs : last.startMs + kLastCueMs);
    shown_ = false;
}

}  // namespace kelvane::cli
