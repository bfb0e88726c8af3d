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

// One object per page: number, pid, start_ms, end_ms (the chosen clock),
// page_time_out, x, y, width, height, file, pts (as transmitted, null when
// none), timeline_start_ms, timeline_end_ms (the recording's timeline),
// display_width, display_height.
// With `texts` (one per page, when a text format was written) each page has
// a text too: its recognised rows joined by line breaks.
nlohmann::json IndexJson(const PageTimeline& timeline, const std::string& language, const IndexClock& clock = {},
                         const std::vector<std::string>& texts = {});

// The parts of both, for an index written page by page: one page's object
// (with its text when `text` is not null), the members beside "pages", the
// CSV's header (with a text column or not) and one page's line.
nlohmann::json IndexPageJson(const PageRecord& page, const std::string* text);
nlohmann::json IndexMembers(uint32_t pid, const std::string& language, const IndexClock& clock);
std::string IndexCsvHeader(bool text);
std::string IndexCsvRow(const PageRecord& page, const std::string* text);

// A header line, then one line per page with the same fields as the JSON
// (an empty pts when none), and with `texts` a last column "text", quoted
// as CSV quotes a field.
std::string IndexCsv(const PageTimeline& timeline, const std::vector<std::string>& texts = {});

}  // namespace kelvane::cli
