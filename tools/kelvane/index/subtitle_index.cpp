#include "index/subtitle_index.h"

namespace kelvane::cli {

namespace {

// A CSV field in double quotes, its quotes doubled.
std::string QuotedField(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

nlohmann::json IndexPageJson(const PageRecord& page, const std::string* text) {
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
    if (text != nullptr) out["text"] = *text;
    return out;
}

nlohmann::json IndexMembers(uint32_t pid, const std::string& language, const IndexClock& clock) {
    return {
        {"pid", pid},
        {"language", language.empty() ? nlohmann::json(nullptr) : nlohmann::json(language)},
        {"time_origin", clock.origin},
        {"delay_ms", clock.delayMs},
    };
}

std::string IndexCsvHeader(bool text) {
    return std::string(
               "number,pid,start_ms,end_ms,page_time_out,x,y,width,height,file,pts,"
               "timeline_start_ms,timeline_end_ms,display_width,display_height") +
           (text ? ",text\n" : "\n");
}

std::string IndexCsvRow(const PageRecord& page, const std::string* text) {
    // File names are made by this host (letters, digits, '_' and '.'), so
    // only the text needs quoting.
    const std::string fields[] = {std::to_string(page.pid),
                                  std::to_string(page.startMs),
                                  std::to_string(page.endMs),
                                  std::to_string(page.pageTimeOut),
                                  std::to_string(page.box.x),
                                  std::to_string(page.box.y),
                                  std::to_string(page.box.width),
                                  std::to_string(page.box.height),
                                  page.file,
                                  page.ptsPresent ? std::to_string(page.pts) : std::string(),
                                  std::to_string(TicksToMs(page.timelineStartTicks)),
                                  std::to_string(TicksToMs(page.timelineEndTicks)),
                                  std::to_string(page.pageWidth),
                                  std::to_string(page.pageHeight)};
    std::string out = std::to_string(page.number);
    for (const std::string& field : fields) {
        out += ',';
        out += field;
    }
    if (text != nullptr) {
        out += ',';
        out += QuotedField(*text);
    }
    out += '\n';
    return out;
}

std::string IndexCsvIncompleteLine() {
    return "# incomplete: the run was interrupted; the rows are what was decoded before it stopped\n";
}

}  // namespace kelvane::cli
