/*
 * Builds the messages for extraction that finds no DVB subtitles where it was asked to look. Both
 * public functions walk the programs and their streams, have the subtitle pages of each stream put
 * into words, and add the hint about the option only when there is such a page. Without one, the
 * plain first sentence is returned.
 */
#include "extraction/teletext_subtitles.h"

#include "info/descriptor_text.h"
#include "text/hex_text.h"

#include <algorithm>
#include <vector>

namespace kelvane::cli {

namespace {

const char kHowToExtract[] = "extract them with --teletext";

// teletext_type 0x02 (subtitle page) and 0x05 (subtitle page for the
// hearing impaired), EN 300 468.
bool IsSubtitlePage(const TeletextEntry& entry) { return entry.teletextType == 0x02 || entry.teletextType == 0x05; }

// "page 888 eng, page 889 fra (hearing impaired)", or "" without subtitle
// pages.
std::string SubtitlePages(const StreamRecord& stream) {
    std::string text;
    for (const TeletextEntry& entry : stream.teletext) {
        if (!IsSubtitlePage(entry)) continue;
        // Only the entry's own language is shown; there is no fall-back to the stream's, so an
        // entry without one prints just its page number.
        std::string language = LanguageText(entry.language);
        text += (text.empty() ? "page " : ", page ") + TeletextPage(entry.magazineNumber, entry.pageNumber) +
                (language.empty() ? "" : " " + language) + (entry.teletextType == 0x05 ? " (hearing impaired)" : "");
    }
    return text;
}

std::string PidText(uint16_t pid) { return "PID " + HexText(pid, 4); }

}  // namespace

std::string NoDvbSubtitlesMessage(const Catalogue& catalogue) {
    std::string streams;
    std::vector<uint16_t> listed;
    for (const ProgramRecord& program : catalogue.programs) {
        for (const StreamRecord& stream : program.streams) {
            std::string pages = SubtitlePages(stream);
            // A PID shared by several programs is named once, with the pages of its first record
            // that has subtitle pages. Records without such pages are skipped before the PID is
            // noted, so they do not hide a later one.
            if (pages.empty() || std::find(listed.begin(), listed.end(), stream.pid) != listed.end()) continue;
            listed.push_back(stream.pid);
            streams += (streams.empty() ? "" : "; ") + PidText(stream.pid) + " " + pages;
        }
    }
    std::string message = "the file has no DVB subtitle streams";
    if (!streams.empty()) message += "; its subtitles are teletext (" + streams + "); " + kHowToExtract;
    return message;
}

std::string NotDvbSubtitlesMessage(const Catalogue& catalogue, uint16_t pid) {
    std::string message = PidText(pid) + " (" + std::to_string(pid) + ") is not a DVB subtitle stream";
    for (const ProgramRecord& program : catalogue.programs) {
        for (const StreamRecord& stream : program.streams) {
            std::string pages = SubtitlePages(stream);
            // The first record of the PID with subtitle pages ends the search. A PID that is
            // absent, or carries no such page, falls through to the plain message.
            if (stream.pid == pid && !pages.empty())
                return message + "; it carries teletext subtitles (" + pages + "); " + kHowToExtract;
        }
    }
    return message;
}

}  // namespace kelvane::cli
