#include "index/teletext_outputs.h"

namespace kelvane::cli {

namespace {

std::string CsvQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

nlohmann::json TeletextIndexMembers(const WriterStream& page) {
    return {
        {"pid", page.pid},
        {"teletext_page", TeletextPageText(page.teletextPage)},
        {"language", page.language.empty() ? nlohmann::json(nullptr) : nlohmann::json(page.language)},
    };
}

nlohmann::json TeletextCueJson(const TeletextCue& teletext) {
    const TextCue& cue = teletext.cue;
    nlohmann::json lines = nlohmann::json::array();
    for (size_t l = 0; l < cue.lines.size(); ++l) {
        const CueLine& line = cue.lines[l];
        lines.push_back({{"row", teletext.rows[l]},
                         {"colour", line.colour.empty() ? nlohmann::json(nullptr) : nlohmann::json(line.colour)},
                         {"text", line.text}});
    }
    return {{"number", teletext.number}, {"start_ms", cue.startMs}, {"end_ms", cue.endMs}, {"lines", lines}};
}

std::string TeletextCsvHeader() { return "number,start_ms,end_ms,first_row,text\n"; }

std::string TeletextCsvRow(const TeletextCue& teletext) {
    const TextCue& cue = teletext.cue;
    return std::to_string(teletext.number) + "," + std::to_string(cue.startMs) + "," + std::to_string(cue.endMs) + "," +
           std::to_string(teletext.rows.front()) + "," + CsvQuoted(CueText(cue)) + "\n";
}

}  // namespace kelvane::cli
