// Cues of one teletext subtitle page: each page the library delivers with
// text starts a cue, and the next page (the text replaced or erased) ends
// it. Rows keep their number as the cue's place and their colour. A cue
// shown since before 0 starts at 0; one that ended by 0 is left out. Only
// the cue shown is kept: each cue is handed on as it ends.
#pragma once

#include "cues/text_cue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli {

// A cue of a teletext page as it ended: its number among the page's cues
// written (1, 2, ...), the cue, and the row number of each of its lines.
struct TeletextCue {
    int number = 0;
    TextCue cue;
    std::vector<int> rows;
};

// A row as IKelvane2's GetTeletextRow gives it.
struct TeletextRowText {
    int rowNumber = 0;  // 0 to 23
    int colour = 7;     // 0 black to 7 white, the spacing attribute's
    std::string text;   // UTF-8
};

class TeletextCues {
public:
    // The page as delivered at timeMs: ends the cue shown, and starts one
    // when the page shows rows.
    void AddPage(int64_t timeMs, const std::vector<TeletextRowText>& rows);
    // The end of the file: a cue still shown ends at endMs, or kLastCueMs
    // after its start when endMs is not later.
    void Finish(int64_t endMs);
    // Called with each cue as its end becomes known, after its start is
    // moved to 0 when it began before; not for cues left out.
    void OnEnded(std::function<void(const TeletextCue&)> sink) { onEnded_ = std::move(sink); }

    // The cues handed on so far.
    int Count() const { return shownCue_.number; }

    static constexpr int64_t kLastCueMs = 5000;
    // Cues left out because they ended by 0.
    int LeftOut() const { return leftOut_; }

private:
    void EndCue(int64_t endMs);

    TeletextCue shownCue_;  // the cue shown; its number that of the last cue handed on
    bool shown_ = false;
    int leftOut_ = 0;
    std::function<void(const TeletextCue&)> onEnded_;
};

// The cue colour of a teletext foreground colour: "" for white, the
// default, else one of the writers' colour names.
std::string TeletextCueColour(int colour);

}  // namespace kelvane::cli
