// A cue file written as its cues end: each cue handed over is written at
// once, so the file's writer holds no cue. The file keeps its temporary
// name until Close(). Cues are written in the order they are handed over,
// which is their start order when their sources hand them over as they end
// one after the other (a teletext page's cues).
#pragma once

#include "output/output_file.h"
#include "writers/cue_writer.h"

#include <memory>
#include <string>

namespace kelvane::cli {

class CueFile {
public:
    // `format`: "srt" or "vtt". Throws CliError as OutputFile does.
    CueFile(const std::string& path, bool overwrite, const std::string& format);

    // Writes the cue, its empty lines left out; a cue with no line left is
    // not written.
    void Add(const TextCue& cue);
    // Gives the file its name; throws CliError.
    void Close() { file_.Close(); }
    // Removes the temporary file: the file is not written.
    void Discard() { file_.Discard(); }

private:
    std::unique_ptr<CueWriter> writer_;
    OutputFile file_;
    int written_ = 0;
};

}  // namespace kelvane::cli
