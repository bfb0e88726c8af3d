/*
 * Turns one teletext cue into a JSON object, which keeps its lines apart with their rows and
 * colours, or into a CSV line, which joins them into one text and gives only the first row.
 */
#include "index/teletext_outputs.h"

#include "index/subtitle_index.h"

namespace kelvane::cli {

nlohmann::json TeletextCueJson(const WriterStream& page, const TeletextCue& teletext) {
    const TextCue& cue = teletext.cue;
    nlohmann::json lines = nlohmann::json::array();
    // rows and lines run in parallel: rows[l] is the row of lines[l]. The access is unchecked, so
    // rows needs at least as many entries as lines.
    for (size_t l = 0; l < cue.lines.size(); ++l) {
        const CueLine& line = cue.lines[l];
        lines.push_back({{"row", teletext.rows[l]},
                         {"colour", line.colour.empty() ? nlohmann::json(nullptr) : nlohmann::json(line.colour)},
                         {"text", line.text}});
    }
    return {{"pid", page.pid},           {"teletext_page", TeletextPageText(page.teletextPage)},
            {"number", teletext.number}, {"start_ms", cue.startMs},
            {"end_ms", cue.endMs},       {"lines", lines}};
}

std::string TeletextCsvRow(const WriterStream& page, const TeletextCue& teletext) {
    const TextCue& cue = teletext.cue;
    std::vector<std::string> cells(kIndexColumns);
    cells[kKindColumn] = "teletext";
    cells[kPidColumn] = std::to_string(page.pid);
    cells[kTeletextPageColumn] = TeletextPageText(page.teletextPage);
    cells[kLanguageColumn] = CsvCell(page.language);
    cells[kNumberColumn] = std::to_string(teletext.number);
    cells[kStartColumn] = std::to_string(cue.startMs);
    cells[kEndColumn] = std::to_string(cue.endMs);
    // front() on an empty vector is undefined, so a cue without rows leaves the cell empty.
    if (!teletext.rows.empty()) cells[kFirstRowColumn] = std::to_string(teletext.rows.front());
    cells[kTextColumn] = CsvCell(CueText(cue), true);
    return CsvLine(cells);
}

}  // namespace kelvane::cli
