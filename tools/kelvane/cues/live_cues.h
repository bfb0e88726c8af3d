// Live subtitles grow word by word: each new page repeats the text shown so
// far and adds to it. Joining those steps gives one cue per subtitle.
#pragma once

#include "cues/text_cue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::cli {

enum class LiveCues {
    Finished,  // one cue per subtitle, from its first step to the end of its last
    Growing,   // every step its own cue
};

// The pages of one stream in display order, one cue per page shown, joined
// as they come: a page continues the cue before it when it follows that
// page without a gap (no clear and no time-out between them) and its text,
// with runs of white space and line breaks taken as one space, starts with
// that page's text. A page that only repeats the text before it is joined in
// both modes: it is no new step. Holds one cue, the one that may still grow.
class LiveCueJoiner {
public:
    explicit LiveCueJoiner(LiveCues mode) : mode_(mode) {}

    // The next page; `ended` gets the cue before it when the page does not
    // continue that cue.
    void Add(const TextCue& page, const std::function<void(const TextCue&)>& ended);
    // The end of the stream: `ended` gets the cue still held.
    void Finish(const std::function<void(const TextCue&)>& ended);

private:
    LiveCues mode_;
    std::optional<TextCue> cue_;
    std::string lastText_;
};

// The same for a whole stream's pages at once.
std::vector<TextCue> JoinLiveSteps(const std::vector<TextCue>& pages, LiveCues mode);

}  // namespace kelvane::cli
