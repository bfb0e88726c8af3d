#include "index/teletext_outputs.h"

#include "images/contact_sheet.h"
#include "output/output_directory.h"
#include "text/count_text.h"
#include "text/hex_text.h"

namespace kelvane::cli {

namespace {

std::string CsvQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Light colours on the sheet's dark ground; white text keeps the sheet's own.
std::string SheetColour(const std::string& colour) { return colour.empty() ? "" : " style=\"color: " + colour + "\""; }

}  // namespace

std::string TeletextFileStem(const SelectedTeletextPage& page) {
    return PidFileStem(page.pid) + "_page_" + TeletextPageText(page.number);
}

nlohmann::json TeletextIndexJson(const SelectedTeletextPage& page, const TeletextCues& cues) {
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < cues.Cues().size(); ++i) {
        const TextCue& cue = cues.Cues()[i];
        nlohmann::json lines = nlohmann::json::array();
        for (size_t l = 0; l < cue.lines.size(); ++l) {
            const CueLine& line = cue.lines[l];
            lines.push_back({{"row", cues.RowNumbers()[i][l]},
                             {"colour", line.colour.empty() ? nlohmann::json(nullptr) : nlohmann::json(line.colour)},
                             {"text", line.text}});
        }
        list.push_back({{"number", i + 1}, {"start_ms", cue.startMs}, {"end_ms", cue.endMs}, {"lines", lines}});
    }
    return {
        {"pid", page.pid},
        {"teletext_page", TeletextPageText(page.number)},
        {"language", page.language.empty() ? nlohmann::json(nullptr) : nlohmann::json(page.language)},
        {"cues", list},
    };
}

std::string TeletextIndexCsv(const TeletextCues& cues) {
    std::string out = "number,start_ms,end_ms,first_row,text\n";
    for (size_t i = 0; i < cues.Cues().size(); ++i) {
        const TextCue& cue = cues.Cues()[i];
        out += std::to_string(i + 1) + "," + std::to_string(cue.startMs) + "," + std::to_string(cue.endMs) + "," +
               std::to_string(cues.RowNumbers()[i].front()) + "," + CsvQuoted(CueText(cue)) + "\n";
    }
    return out;
}

std::string TeletextSheetSection(const SelectedTeletextPage& page, const TeletextCues& cues) {
    std::string out = "<h2>PID " + HexText(page.pid, 4) + " teletext page " + TeletextPageText(page.number);
    if (!page.language.empty()) out += " [" + HtmlEscape(page.language) + "]";
    out += ": " + CountText(cues.Cues().size(), "cue") + "</h2>\n<div class=\"pages\">\n";
    for (size_t i = 0; i < cues.Cues().size(); ++i) {
        const TextCue& cue = cues.Cues()[i];
        out += "<figure><div class=\"teletext\">";
        for (const CueLine& line : cue.lines)
            out += "<div" + SheetColour(line.colour) + ">" + HtmlEscape(line.text) + "</div>";
        out += "</div>\n<figcaption>#" + std::to_string(i + 1) + " " + ClockTime(cue.startMs) + " &ndash; " +
               ClockTime(cue.endMs) + ", row " + std::to_string(cues.RowNumbers()[i].front()) +
               "</figcaption></figure>\n";
    }
    return out + "</div>\n";
}

}  // namespace kelvane::cli
