/*
 * Turns the subtitle pages found in a catalogue into the list that extraction is to register.
 * Candidates are first gathered from the descriptor entries, then narrowed by page number and PID,
 * and last by program, language and hard-of-hearing filter. A page asked for by number that no
 * descriptor entry matches is looked for in a second way, on whole teletext streams. Each stage
 * that leaves nothing throws its own error, so that the message tells which condition emptied the
 * list.
 */
#include "extraction/teletext_selection.h"

#include "cli_error.h"
#include "extraction/language_codes.h"
#include "extraction/stream_filter.h"
#include "info/descriptor_text.h"
#include "text/hex_text.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

bool IsSubtitlePage(const TeletextEntry& entry) { return entry.teletextType == 0x02 || entry.teletextType == 0x05; }

// The mask makes the two ways to write magazine 8 equal: 8 & 7 is 0, the coded form.
bool SameNumber(const TeletextPageNumber& a, const TeletextPageNumber& b) {
    return (a.magazine & 7) == (b.magazine & 7) && a.page == b.page;
}

// The entry's own language wins, because one stream can carry pages in several languages; the
// stream's language only fills the gap.
std::string EntryLanguage(const TeletextEntry& entry, const StreamRecord& stream) {
    std::string language = LanguageText(entry.language);
    return language.empty() ? LanguageText(stream.details.language) : language;
}

// Language and type are not compared, so of two entries for the same PID and page the first one
// met decides both.
bool Listed(const std::vector<SelectedTeletextPage>& pages, uint16_t pid, const TeletextPageNumber& number) {
    return std::any_of(pages.begin(), pages.end(),
                       [&](const SelectedTeletextPage& p) { return p.pid == pid && SameNumber(p.number, number); });
}

// Every subtitle page the descriptors list, each PID and page once.
std::vector<SelectedTeletextPage> ListedPages(const Catalogue& catalogue) {
    std::vector<SelectedTeletextPage> pages;
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            for (const TeletextEntry& entry : stream.teletext) {
                // Stored with the magazine already masked to 0 to 7, the form that
                // ParseTeletextPage gives too.
                TeletextPageNumber number{static_cast<uint8_t>(entry.magazineNumber & 7), entry.pageNumber};
                // A stream that several programs share comes up once per program; the test against
                // the pages gathered so far keeps its first record.
                if (IsSubtitlePage(entry) && !Listed(pages, stream.pid, number))
                    pages.push_back({stream.pid, number, EntryLanguage(entry, stream),
                                     IsHardOfHearingTeletext(static_cast<uint8_t>(entry.teletextType)),
                                     ServiceNameOfPid(catalogue, stream.pid)});
            }
    return pages;
}

// The page on every stream with a teletext descriptor, for a page that no
// descriptor lists as a subtitle page.
std::vector<SelectedTeletextPage> UnlistedPage(const Catalogue& catalogue, const TeletextPageNumber& number) {
    std::vector<SelectedTeletextPage> pages;
    // A stream's first entry gives the language here, and the test for an empty list must come
    // before front() is called. The hard-of-hearing flag is false since no subtitle entry tells,
    // so the noSdh filter does not drop these pages.
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            if (!stream.teletext.empty() && !Listed(pages, stream.pid, number))
                pages.push_back({stream.pid, number, EntryLanguage(stream.teletext.front(), stream), false,
                                 ServiceNameOfPid(catalogue, stream.pid)});
    // And on every PID that no PMT lists whose PES carry EBU teletext.
    for (const KelvaneUnlistedStream& stream : catalogue.unlisted)
        if (stream.kind == KELVANE_UNLISTED_TELETEXT && !Listed(pages, stream.pid, number))
            pages.push_back({stream.pid, number, "", false, ""});
    return pages;
}

// "page 888 eng on PID 0x0101, page 889 fra on PID 0x0101", or "none".
std::string PagesText(const std::vector<SelectedTeletextPage>& pages) {
    std::string text;
    for (const SelectedTeletextPage& page : pages)
        text += (text.empty() ? "page " : ", page ") + TeletextPageText(page.number) +
                (page.language.empty() ? "" : " " + page.language) + " on PID " + HexText(page.pid, 4);
    return text.empty() ? "none" : text;
}

}  // namespace

TeletextPageNumber ParseTeletextPage(const std::string& text) {
    // The size is tested first, so text[0] exists, and the search from position 1 covers just the
    // two page digits. With both known to be hexadecimal, the std::stoul below has no input left
    // to throw on.
    bool valid = text.size() == 3 && text[0] >= '1' && text[0] <= '8' &&
                 text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!valid)
        throw CliError("invalid teletext page \"" + text +
                       "\" (three digits: the magazine 1 to 8, then the page 00 to FF, as 888)");
    // "888" gives magazine 8 & 7 = 0 and page 0x88; "1FF" gives magazine 1 and page 0xFF.
    uint8_t magazine = static_cast<uint8_t>((text[0] - '0') & 7);
    return {magazine, static_cast<uint8_t>(std::stoul(text.substr(1), nullptr, 16))};
}

std::string TeletextPageText(const TeletextPageNumber& number) { return TeletextPage(number.magazine, number.page); }

std::vector<SelectedTeletextPage> SelectTeletextPages(const Catalogue& catalogue,
                                                      const std::optional<TeletextPageNumber>& page,
                                                      const StreamFilter& filter, const std::vector<uint16_t>& pids) {
    // An empty list of PIDs sets no limit.
    auto onPids = [&](const SelectedTeletextPage& candidate) {
        return pids.empty() || std::find(pids.begin(), pids.end(), candidate.pid) != pids.end();
    };
    // Kept whole beside the narrowed list, because the last error message names these pages.
    const std::vector<SelectedTeletextPage> listed = ListedPages(catalogue);
    std::vector<SelectedTeletextPage> wanted;
    for (const SelectedTeletextPage& candidate : listed)
        if ((!page || SameNumber(candidate.number, *page)) && onPids(candidate)) wanted.push_back(candidate);
    // Runs only when a page was asked for and no listed one fits it on the chosen PIDs. A page
    // listed on one PID can therefore still be taken from another teletext PID that was named,
    // while without named PIDs the listed one is enough.
    if (page && wanted.empty()) {
        for (const SelectedTeletextPage& candidate : UnlistedPage(catalogue, *page))
            if (onPids(candidate)) wanted.push_back(candidate);
    }
    // Tested before the general case below, so that a wrong PID is reported as such and not as a
    // file without teletext.
    if (wanted.empty() && !pids.empty()) {
        std::string named;
        for (uint16_t pid : pids) named += (named.empty() ? "PID " : ", PID ") + HexText(pid, 4);
        throw NothingSelected(page ? named + ": no teletext stream for page " + TeletextPageText(*page)
                                   : named + ": no teletext subtitle page listed (name one with --teletext-page)");
    }
    if (wanted.empty())
        throw NoTeletextPages(page ? "the file has no teletext stream for page " + TeletextPageText(*page)
                                   : std::string("the file lists no teletext subtitle pages"));
    // From here on there are candidates, so an empty result can only come from the filter.
    std::vector<SelectedTeletextPage> selected;
    bool leftOutAsSdh = false;
    for (const SelectedTeletextPage& candidate : wanted) {
        // Program and language are tested before the hard-of-hearing flag, so leftOutAsSdh is set
        // only for a page that noSdh alone kept out. The message then blames that option only when
        // it mattered.
        if (!InProgram(catalogue, candidate.pid, filter) || !MatchesLanguages({candidate.language}, filter)) continue;
        if (candidate.hardOfHearing && filter.noSdh) {
            leftOutAsSdh = true;
            continue;
        }
        selected.push_back(candidate);
    }
    if (selected.empty()) {
        // Gathers just the conditions that were in force, each starting with a space so that they
        // join into one sentence.
        std::string asked;
        if (!filter.languages.empty()) asked += " in the language \"" + LanguagesText(filter) + "\"";
        if (filter.programNumber) asked += " in program " + std::to_string(*filter.programNumber);
        if (leftOutAsSdh) asked += " that is not for the hard of hearing";
        throw NothingSelected("no chosen teletext subtitle page is" + asked +
                              " (the file's teletext subtitle pages: " + PagesText(listed) + ")");
    }
    return selected;
}

}  // namespace kelvane::cli
