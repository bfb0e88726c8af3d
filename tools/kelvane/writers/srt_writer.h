// SubRip: numbered cues, "start --> end" lines, the text, a blank line.
// A cue in the upper half of the page starts with the {\an8} tag that
// players take as "at the top"; a line's colour is a <font color> tag.
#pragma once

#include "writers/cue_writer.h"

namespace kelvane::cli {

class SrtWriter : public CueWriter {
public:
    std::string Extension() const override { return "srt"; }
    std::string Block(int number, const TextCue& cue) const override;
};

}  // namespace kelvane::cli
