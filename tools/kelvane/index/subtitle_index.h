// The rows of a recording's index: one per DVB subtitle page, in JSON and
// in CSV. The CSV is one table for the DVB pages and the teletext cues
// (index/teletext_outputs.h): every row has every column, a cell empty where
// its kind has no value.
#pragma once

#include "extraction/page_timeline.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kelvane::cli {

// What start_ms and end_ms count from.
struct IndexClock {
    std::string origin = "program";  // "timeline" or "program"
    int64_t delayMs = 0;
};

// One page's object (with its text when `text` is not null): number, pid,
// start_ms, end_ms (the chosen clock), page_time_out, x, y, width, height,
// file, pts (as transmitted, null when none), timeline_start_ms,
// timeline_end_ms (the recording's timeline), display_width,
// display_height, and text (its recognised rows joined by line breaks).
nlohmann::json IndexPageJson(const PageRecord& page, const std::string* text);
// The members of the clock: time_origin, delay_ms.
nlohmann::ordered_json IndexClockMembers(const IndexClock& clock);

// The CSV's columns, in their order.
enum IndexColumn : size_t {
    kKindColumn,
    kPidColumn,
    kTeletextPageColumn,
    kLanguageColumn,
    kNumberColumn,
    kStartColumn,
    kEndColumn,
    kPageTimeOutColumn,
    kXColumn,
    kYColumn,
    kWidthColumn,
    kHeightColumn,
    kFileColumn,
    kPtsColumn,
    kTimelineStartColumn,
    kTimelineEndColumn,
    kDisplayWidthColumn,
    kDisplayHeightColumn,
    kFirstRowColumn,
    kTextColumn,
    kIndexColumns
};

// kind,pid,teletext_page,language,number,start_ms,end_ms,page_time_out,x,y,
// width,height,file,pts,timeline_start_ms,timeline_end_ms,display_width,
// display_height,first_row,text
std::string IndexCsvHeader();
// A page's line: kind "dvb", no teletext_page nor first_row, an empty pts
// when none, an empty text without one (else quoted).
std::string IndexCsvRow(const PageRecord& page, const std::string& language, const std::string* text);
// The cells of the CSV's columns (kIndexColumns of them), as one line.
std::string CsvLine(const std::vector<std::string>& cells);
// A cell as CSV writes it: in double quotes, its quotes doubled, when it
// holds a comma, a quote or a line break (always when `quoted`).
std::string CsvCell(const std::string& text, bool quoted = false);
// The last line of a CSV index of a run stopped by a signal: a comment, as
// the W3C's model of tabular data reads a line that starts with '#'.
std::string IndexCsvIncompleteLine();

}  // namespace kelvane::cli
