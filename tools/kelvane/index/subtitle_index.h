// The per-stream index of extracted pages, in JSON and in CSV.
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

// The index is written page by page: one page's object (with its text when
// `text` is not null): number, pid, start_ms, end_ms (the chosen clock),
// page_time_out, x, y, width, height, file, pts (as transmitted, null when
// none), timeline_start_ms, timeline_end_ms (the recording's timeline),
// display_width, display_height, and text (its recognised rows joined by
// line breaks); the members beside "pages"; the CSV's header (with a last
// column "text" or not) and one page's line, with the same fields (an empty
// pts when none, the text quoted as CSV quotes a field).
nlohmann::json IndexPageJson(const PageRecord& page, const std::string* text);
nlohmann::json IndexMembers(uint32_t pid, const std::string& language, const IndexClock& clock);
std::string IndexCsvHeader(bool text);
std::string IndexCsvRow(const PageRecord& page, const std::string* text);
// The last line of a CSV index of a run stopped by a signal: a comment, as
// the W3C's model of tabular data reads a line that starts with '#'.
std::string IndexCsvIncompleteLine();

}  // namespace kelvane::cli
