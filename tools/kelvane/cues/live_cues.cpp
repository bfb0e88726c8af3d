#include "cues/live_cues.h"

namespace kelvane::cli {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The cue's words separated by single spaces.
std::string FlatText(const TextCue& cue) {
    std::string flat;
    bool gap = false;
    for (char c : CueText(cue)) {
        if (IsSpace(c)) {
            gap = !flat.empty();
            continue;
        }
        if (gap) flat += ' ';
        gap = false;
        flat += c;
    }
    return flat;
}

bool Continues(const TextCue& before, const std::string& beforeText, const TextCue& page, const std::string& pageText,
               LiveCues mode) {
    if (page.startMs != before.endMs || beforeText.empty()) return false;
    if (pageText == beforeText) return true;
    return mode == LiveCues::Finished && pageText.compare(0, beforeText.size(), beforeText) == 0;
}

}  // namespace

void LiveCueJoiner::Add(const TextCue& page, const std::function<void(const TextCue&)>& ended) {
    std::string text = FlatText(page);
    if (cue_ && Continues(*cue_, lastText_, page, text, mode_)) {
        const int64_t start = cue_->startMs;
        *cue_ = page;
        cue_->startMs = start;
    } else {
        if (cue_) ended(*cue_);
        cue_ = page;
    }
    lastText_ = std::move(text);
}

void LiveCueJoiner::Finish(const std::function<void(const TextCue&)>& ended) {
    if (cue_) ended(*cue_);
    cue_.reset();
    lastText_.clear();
}

std::vector<TextCue> JoinLiveSteps(const std::vector<TextCue>& pages, LiveCues mode) {
    std::vector<TextCue> cues;
    LiveCueJoiner joiner(mode);
    const auto keep = [&cues](const TextCue& cue) { cues.push_back(cue); };
    for (const TextCue& page : pages) joiner.Add(page, keep);
    joiner.Finish(keep);
    return cues;
}

}  // namespace kelvane::cli
