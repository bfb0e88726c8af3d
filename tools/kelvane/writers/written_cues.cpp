#include "writers/written_cues.h"

#include <algorithm>

namespace kelvane::cli {

std::optional<TextCue> WrittenCue(const TextCue& cue) {
    TextCue kept = cue;
    kept.lines.clear();
    for (const CueLine& line : cue.lines)
        if (line.text.find_first_not_of(" \t\r\n") != std::string::npos) kept.lines.push_back(line);
    if (kept.lines.empty()) return std::nullopt;
    return kept;
}

std::vector<TextCue> WrittenCues(const std::vector<TextCue>& cues) {
    std::vector<TextCue> written;
    for (const TextCue& cue : cues)
        if (std::optional<TextCue> kept = WrittenCue(cue)) written.push_back(std::move(*kept));
    std::stable_sort(written.begin(), written.end(),
                     [](const TextCue& a, const TextCue& b) { return a.startMs < b.startMs; });
    return written;
}

}  // namespace kelvane::cli
