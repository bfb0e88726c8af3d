#include "cues/text_cue.h"

namespace kelvane::cli {

std::vector<CueSpan> LineSpans(const CueLine& line) {
    if (!line.spans.empty()) return line.spans;
    return {{line.text, line.colour}};
}

bool InUpperHalf(const CuePlacement& placement) { return placement.top + placement.bottom < 1.0; }

std::string CueText(const TextCue& cue) {
    std::string text;
    for (size_t i = 0; i < cue.lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += cue.lines[i].text;
    }
    return text;
}

}  // namespace kelvane::cli
