// The files `kelvane extract` writes for the teletext pages: per page its
// .srt and .vtt, written as the page's cues end, and its .json and .csv
// index, written at the end.
#pragma once

#include "extraction/teletext_extraction.h"
#include "writers/cue_file.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

// The names of those files, for the check of the output directory.
std::vector<std::string> TeletextOutputNames(const std::vector<SelectedTeletextPage>& pages);

// Each page's .srt and .vtt, open under their temporary names from the
// start of the run; each cue is written when it ends.
class TeletextCueFiles {
public:
    // Throws CliError.
    TeletextCueFiles(const std::string& directory, bool overwrite, const std::vector<SelectedTeletextPage>& pages);
    void Add(size_t page, const TextCue& cue);
    // Gives every file its name; throws CliError.
    void Close();

private:
    std::vector<std::unique_ptr<CueFile>> files_;  // per page, one per format
};

// Writes each page's .json and .csv into directory (replacing files only
// with overwrite); throws CliError.
void WriteTeletextIndexFiles(const std::string& directory, bool overwrite, const TeletextExtraction& extraction);

}  // namespace kelvane::cli
