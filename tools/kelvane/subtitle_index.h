// The per-stream index of extracted pages, in JSON and in CSV.
#pragma once

#include "page_timeline.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kelvane::cli {

// One object per page: number, pid, start_ms, end_ms, page_time_out, x, y,
// width, height, file.
nlohmann::json IndexJson(const PageTimeline& timeline, const std::string& language);

// A header line, then one line per page with the same fields as the JSON.
std::string IndexCsv(const PageTimeline& timeline);

}  // namespace kelvane::cli
