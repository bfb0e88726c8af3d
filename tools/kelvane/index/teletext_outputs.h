// The rows of a recording's index for a teletext subtitle page: one per
// cue, in JSON and in CSV, as the index writer writes them cue by cue.
#pragma once

#include "cues/teletext_cues.h"
#include "writers/page_writer.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kelvane::cli {

// One object per cue: pid, teletext_page, number, start_ms, end_ms and its
// lines (row number, colour name or null for white, text).
nlohmann::json TeletextCueJson(const WriterStream& page, const TeletextCue& cue);

// The cue's line of the index's CSV (index/subtitle_index.h): kind
// "teletext", pid, teletext_page, language, number, start_ms, end_ms,
// first_row and text (its lines joined by line feeds, quoted); the columns
// of DVB pages empty.
std::string TeletextCsvRow(const WriterStream& page, const TeletextCue& cue);

}  // namespace kelvane::cli
