// Text subtitle files: one writer per format turns a stream's cues into the
// file's UTF-8 text, a header and then one block per cue.
#pragma once

#include "cues/text_cue.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

class CueWriter {
public:
    virtual ~CueWriter() = default;
    // The file name extension, without the dot.
    virtual std::string Extension() const = 0;
    // What the file starts with, before its first cue.
    virtual std::string Header() const { return {}; }
    // The text of the file's cue `number` (from 1); `cue` holds only lines
    // of more than white space.
    virtual std::string Block(int number, const TextCue& cue) const = 0;

    // The whole file. Cues are written in order of their start (stable for
    // equal starts); empty lines are left out, and cues with no line left.
    std::string Document(const std::vector<TextCue>& cues) const;
};

// The writer of "srt" or "vtt"; nullptr for any other format name.
std::unique_ptr<CueWriter> MakeCueWriter(const std::string& format);

}  // namespace kelvane::cli
