// What every cue writer writes: cues in order of their start, each with its
// lines that hold more than white space.
#pragma once

#include "cues/text_cue.h"

#include <optional>
#include <vector>

namespace kelvane::cli {

// The cue with only its lines of more than white space; none when no line
// is left.
std::optional<TextCue> WrittenCue(const TextCue& cue);

std::vector<TextCue> WrittenCues(const std::vector<TextCue>& cues);

}  // namespace kelvane::cli
