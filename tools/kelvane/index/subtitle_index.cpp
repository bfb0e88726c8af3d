/*
 * Turns a page record into a JSON object or a CSV line, and supplies the CSV's header, quoting and
 * closing comment. Both forms take the same record and convert its timeline ticks to milliseconds.
 * A CSV line starts as a vector of cells addressed by the IndexColumn enum, which CsvLine joins.
 * CsvLine adds no quotes, so text that may hold a comma, a quote or a line break has to pass
 * through CsvCell first.
 */
#include "index/subtitle_index.h"

namespace kelvane::cli {

nlohmann::json IndexPageJson(const PageRecord& page, const std::string* text) {
    // nlohmann::json sorts its members by key, so the order of this list does not show in the
    // output; ordered_json, used for the clock below, keeps the order of insertion.
    nlohmann::json out = {
        {"number", page.number},
        {"pid", page.pid},
        {"start_ms", page.startMs},
        {"end_ms", page.endMs},
        {"page_time_out", page.pageTimeOut},
        {"x", page.box.x},
        {"y", page.box.y},
        {"width", page.box.width},
        {"height", page.box.height},
        {"file", page.file},
        {"pts", page.ptsPresent ? nlohmann::json(page.pts) : nlohmann::json(nullptr)},
        {"timeline_start_ms", TicksToMs(page.timelineStartTicks)},
        {"timeline_end_ms", TicksToMs(page.timelineEndTicks)},
        {"display_width", page.pageWidth},
        {"display_height", page.pageHeight},
    };
    // A null pointer leaves the member out, while an empty string is written as "", so the two
    // cases stay apart.
    if (text != nullptr) out["text"] = *text;
    return out;
}

nlohmann::ordered_json IndexClockMembers(const IndexClock& clock) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["time_origin"] = clock.origin;
    out["delay_ms"] = clock.delayMs;
    return out;
}

std::string IndexCsvHeader() {
    // The names must stand in the enum's order. One name too many does not compile, but one too
    // few leaves a null pointer, from which no std::string can be made: a new column needs its
    // enum value and its name together.
    static const char* const kNames[kIndexColumns] = {"kind",
                                                      "pid",
                                                      "teletext_page",
                                                      "language",
                                                      "number",
                                                      "start_ms",
                                                      "end_ms",
                                                      "page_time_out",
                                                      "x",
                                                      "y",
                                                      "width",
                                                      "height",
                                                      "file",
                                                      "pts",
                                                      "timeline_start_ms",
                                                      "timeline_end_ms",
                                                      "display_width",
                                                      "display_height",
                                                      "first_row",
                                                      "text"};
    std::vector<std::string> cells(kNames, kNames + kIndexColumns);
    return CsvLine(cells);
}

std::string CsvCell(const std::string& text, bool quoted) {
    if (!quoted && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    // Doubles each quote inside the cell: a,"b" becomes "a,""b""".
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& cells) {
    std::string out;
    // Counts the columns, not the cells: a short vector is filled up with empty cells and surplus
    // cells are dropped, so a line has 19 separating commas for its 20 columns.
    for (size_t i = 0; i < kIndexColumns; ++i) {
        if (i > 0) out += ',';
        if (i < cells.size()) out += cells[i];
    }
    return out + '\n';
}

std::string IndexCsvRow(const PageRecord& page, const std::string& language, const std::string* text) {
    // The cells start empty, and those not set below keep their place in the line as empty
    // columns.
    std::vector<std::string> cells(kIndexColumns);
    cells[kKindColumn] = "dvb";
    cells[kPidColumn] = std::to_string(page.pid);
    cells[kLanguageColumn] = CsvCell(language);
    cells[kNumberColumn] = std::to_string(page.number);
    cells[kStartColumn] = std::to_string(page.startMs);
    cells[kEndColumn] = std::to_string(page.endMs);
    cells[kPageTimeOutColumn] = std::to_string(page.pageTimeOut);
    cells[kXColumn] = std::to_string(page.box.x);
    cells[kYColumn] = std::to_string(page.box.y);
    cells[kWidthColumn] = std::to_string(page.box.width);
    cells[kHeightColumn] = std::to_string(page.box.height);
    // A --name template may give file names a comma or a quote.
    cells[kFileColumn] = CsvCell(page.file);
    if (page.ptsPresent) cells[kPtsColumn] = std::to_string(page.pts);
    cells[kTimelineStartColumn] = std::to_string(TicksToMs(page.timelineStartTicks));
    cells[kTimelineEndColumn] = std::to_string(TicksToMs(page.timelineEndTicks));
    cells[kDisplayWidthColumn] = std::to_string(page.pageWidth);
    cells[kDisplayHeightColumn] = std::to_string(page.pageHeight);
    // Forced quotes tell a page whose text is empty ("") from a page without text, where nothing
    // follows the last comma.
    if (text != nullptr) cells[kTextColumn] = CsvCell(*text, true);
    return CsvLine(cells);
}

std::string IndexCsvIncompleteLine() {
    // Does not go through CsvLine, which would add the commas of the other columns, and so brings
    // its own line feed.
    return "# incomplete: the run was interrupted; the rows are what was decoded before it stopped\n";
}

}  // namespace kelvane::cli
