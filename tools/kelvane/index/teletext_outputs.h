// The index of a teletext subtitle page's cues, in JSON and in CSV, as the
// index writer writes it cue by cue.
#pragma once

#include "cues/teletext_cues.h"
#include "writers/page_writer.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kelvane::cli {

// The members beside "cues": pid, teletext_page, language.
nlohmann::json TeletextIndexMembers(const WriterStream& page);

// One object per cue: number, start_ms, end_ms and its lines (row number,
// colour name or null for white, text).
nlohmann::json TeletextCueJson(const TeletextCue& cue);

// number,start_ms,end_ms,first_row,text, the text's lines joined by line
// feeds and quoted as CSV quotes a field.
std::string TeletextCsvHeader();
std::string TeletextCsvRow(const TeletextCue& cue);

}  // namespace kelvane::cli
