// What `kelvane extract` writes for one teletext subtitle page beside its
// .srt and .vtt: the index of its cues in JSON and CSV, and its section of
// the contact sheet, the cues' text with their times.
#pragma once

#include "cues/teletext_cues.h"
#include "extraction/teletext_selection.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kelvane::cli {

// pid_0x0101_page_888: the start of every file name of the page.
std::string TeletextFileStem(const SelectedTeletextPage& page);

// pid, page, language and one object per cue: number, start_ms, end_ms and
// its lines (row number, colour name or null for white, text).
nlohmann::json TeletextIndexJson(const SelectedTeletextPage& page, const TeletextCues& cues);

// number,start_ms,end_ms,first_row,text, the text's lines joined by line
// feeds and quoted as CSV quotes a field.
std::string TeletextIndexCsv(const TeletextCues& cues);

// The page's section of index.html: a heading, then each cue's number,
// times and lines in their colours.
std::string TeletextSheetSection(const SelectedTeletextPage& page, const TeletextCues& cues);

}  // namespace kelvane::cli
