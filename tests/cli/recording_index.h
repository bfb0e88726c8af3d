// A recording's index (STEM.json) as the tests read it: the document, and
// one stream's part of it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>

namespace kelvane::cli::testing {

// The document; null when the file is missing or is no JSON.
inline nlohmann::json ReadIndex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// The pages of the DVB stream `pid`, in the order they ended.
inline nlohmann::json StreamPages(const nlohmann::json& index, uint32_t pid) {
    nlohmann::json pages = nlohmann::json::array();
    for (const nlohmann::json& page : index["pages"])
        if (page["pid"] == pid) pages.push_back(page);
    return pages;
}

// The cues of teletext page `page` ("888") of `pid`.
inline nlohmann::json PageCues(const nlohmann::json& index, uint32_t pid, const std::string& page) {
    nlohmann::json cues = nlohmann::json::array();
    for (const nlohmann::json& cue : index["cues"])
        if (cue["pid"] == pid && cue["teletext_page"] == page) cues.push_back(cue);
    return cues;
}

// The entry of "streams" of the DVB stream `pid`, or with `page` of that
// teletext page; null when there is none.
inline nlohmann::json StreamEntry(const nlohmann::json& index, uint32_t pid, const std::string& page = "") {
    for (const nlohmann::json& entry : index["streams"]) {
        if (entry["pid"] != pid) continue;
        if (page.empty() ? entry["kind"] == "dvb" : entry["kind"] == "teletext" && entry["teletext_page"] == page)
            return entry;
    }
    return nullptr;
}

}  // namespace kelvane::cli::testing
