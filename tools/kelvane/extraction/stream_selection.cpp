/*
 * Turns the PIDs and the filter of a request into the list of DVB subtitle streams to extract.
 * SelectStreams parts the given PIDs into DVB and teletext, takes the whole catalogue when none is
 * given, then drops what the filter refuses and describes the rest. ChooseDvbStreams wraps it for
 * runs that also take teletext, where finding no DVB stream is acceptable. No state is kept
 * between calls: all answers come from the catalogue passed in, and a refusal leaves as an
 * exception.
 */
#include "extraction/stream_selection.h"

#include "cli_error.h"
#include "extraction/language_codes.h"
#include "extraction/teletext_subtitles.h"
#include "info/descriptor_text.h"
#include "input/stream_kind.h"
#include "text/hex_text.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

// A PID in an MPEG transport stream has 13 bits, so 8191 is the highest. ParsePid uses the number
// after it to mark malformed text.
constexpr unsigned long kMaxPid = 0x1FFF;

// The first program that lists the PID wins when several share it. Null means that no program
// lists it. The pointer leads into the catalogue, so it must not outlive it.
const StreamRecord* FindStream(const Catalogue& catalogue, uint16_t pid) {
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            if (stream.pid == pid) return &stream;
    return nullptr;
}

std::string StreamLanguage(const StreamRecord& stream) {
    // A zero first byte marks an entry without a language; the stream's own language then stands
    // in.
    if (!stream.subtitling.empty() && stream.subtitling.front().language[0] != 0)
        return LanguageText(stream.subtitling.front().language);
    return LanguageText(stream.details.language);
}

// The languages of the stream's subtitling entries and of the stream, each
// once, as the file spells them.
std::vector<std::string> StreamLanguages(const StreamRecord& stream) {
    std::vector<std::string> languages;
    auto add = [&](const uint8_t code[4]) {
        std::string text = LanguageText(code);
        if (!text.empty() && std::find(languages.begin(), languages.end(), text) == languages.end())
            languages.push_back(text);
    };
    for (const SubtitlingEntry& entry : stream.subtitling) add(entry.language);
    add(stream.details.language);
    return languages;
}

// The DVB subtitle streams of the file, each once, in catalogue order.
std::vector<uint16_t> DvbSubtitlePids(const Catalogue& catalogue) {
    std::vector<uint16_t> pids;
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            if (ClassifyStream(stream) == StreamKind::DvbSubtitles &&
                std::find(pids.begin(), pids.end(), stream.pid) == pids.end())
                pids.push_back(stream.pid);
    return pids;
}

// "PID 0x0102 eng, PID 0x0103 fra/deu, PID 0x0104 without a language"
std::string FileLanguages(const Catalogue& catalogue) {
    std::string text;
    for (uint16_t pid : DvbSubtitlePids(catalogue)) {
        std::string languages;
        // The dereference holds because these PIDs were just gathered from the programs of the
        // same catalogue.
        for (const std::string& language : StreamLanguages(*FindStream(catalogue, pid)))
            languages += (languages.empty() ? "" : "/") + language;
        text += (text.empty() ? "PID " : ", PID ") + HexText(pid, 4) + " " +
                (languages.empty() ? "without a language" : languages);
    }
    return text;
}

}  // namespace

uint16_t ParsePid(const std::string& text) {
    // A bare "0x" is too short to count as hexadecimal, so it is read as decimal and refused for
    // its "x".
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // Checking the characters first keeps out signs and blanks, which stoul would accept, and five
    // digits at most keep it from overflowing. Leading zeros count as digits: "00259" passes,
    // "000259" does not.
    bool valid = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of(allowed) == std::string::npos;
    // The base is explicit, so "010" is ten and not octal. "0x103" becomes "103" in base 16, which
    // is 259; malformed text becomes 8192 and fails the same range test as a number that is too
    // large.
    unsigned long value = valid ? std::stoul(digits, nullptr, hex ? 16 : 10) : kMaxPid + 1;
    if (value > kMaxPid) throw CliError("invalid PID \"" + text + "\" (a number from 0 to 8191, or 0x0 to 0x1FFF)");
    return static_cast<uint16_t>(value);
}

bool IsTeletextPid(const Catalogue& catalogue, uint16_t pid) {
    const StreamRecord* stream = FindStream(catalogue, pid);
    // A stream with both kinds of entries counts as DVB when ClassifyStream says so, which keeps
    // the two selections from both taking it. The unlisted PIDs matter only when no program lists
    // this one.
    if (stream) return !stream->teletext.empty() && ClassifyStream(*stream) != StreamKind::DvbSubtitles;
    return FindUnlisted(catalogue, pid, KELVANE_UNLISTED_TELETEXT) != nullptr;
}

std::vector<SelectedStream> SelectStreams(const Catalogue& catalogue, const std::vector<uint16_t>& pids,
                                          const StreamFilter& filter) {
    std::vector<uint16_t> wanted;
    bool teletextPids = false;
    for (uint16_t pid : pids) {
        const StreamRecord* stream = FindStream(catalogue, pid);
        const bool listed = stream && ClassifyStream(*stream) == StreamKind::DvbSubtitles;
        // Teletext PIDs are the teletext selection's.
        if (!listed && IsTeletextPid(catalogue, pid)) {
            teletextPids = true;
            continue;
        }
        // A PID that no PMT lists, whose PES carry DVB subtitles.
        if (!listed && (stream || !FindUnlisted(catalogue, pid, KELVANE_UNLISTED_DVB_SUBTITLES)))
            throw CliError(NotDvbSubtitlesMessage(catalogue, pid));
        // Repeated PIDs collapse to their first mention, and the result follows the order of the
        // request.
        if (std::find(wanted.begin(), wanted.end(), pid) == wanted.end()) wanted.push_back(pid);
    }
    // Without this return, a request for teletext PIDs alone would fall through to the default and
    // take every DVB subtitle stream.
    if (wanted.empty() && teletextPids) return {};
    if (wanted.empty()) {
        // The loop below asks DvbSubtitlePids again and not whether `wanted` is empty, since
        // `wanted` grows as it runs: of two unlisted PIDs, the second would otherwise be lost.
        wanted = DvbSubtitlePids(catalogue);
        // A file whose PMTs list none: the DVB subtitle PIDs that no PMT lists.
        for (const KelvaneUnlistedStream& stream : catalogue.unlisted)
            if (DvbSubtitlePids(catalogue).empty() && stream.kind == KELVANE_UNLISTED_DVB_SUBTITLES)
                wanted.push_back(stream.pid);
        if (wanted.empty()) throw NothingSelected(NoDvbSubtitlesMessage(catalogue));
    }

    std::vector<SelectedStream> selected;
    bool leftOutAsSdh = false;
    for (uint16_t pid : wanted) {
        if (!InProgram(catalogue, pid, filter)) continue;
        const StreamRecord* stream = FindStream(catalogue, pid);
        // A stream without a PMT has no language and no subtitling type.
        if (!stream) {
            // A language filter therefore drops such a stream, as nothing shows that it matches.
            if (filter.languages.empty()) selected.push_back({pid, "", false, ""});
            continue;
        }
        if (!MatchesLanguages(StreamLanguages(*stream), filter)) continue;
        // The first subtitling entry is the one decoded.
        const bool sdh =
            !stream->subtitling.empty() && IsHardOfHearingSubtitling(stream->subtitling.front().subtitlingType);
        // The flag only serves the error text below, so that the user learns why a stream that
        // matched otherwise was dropped.
        if (sdh && filter.noSdh) {
            leftOutAsSdh = true;
            continue;
        }
        // The filter saw all the stream's languages, but only one is recorded: a stream with
        // entries fra and deu, kept for its deu, is still recorded as fra.
        selected.push_back({pid, StreamLanguage(*stream), sdh, ServiceNameOfPid(catalogue, pid)});
    }
    // The teletext PIDs asked for beside them may still give pages.
    if (selected.empty() && !teletextPids) {
        std::string asked;
        if (!filter.languages.empty()) asked += " in the language \"" + LanguagesText(filter) + "\"";
        if (filter.programNumber) asked += " in program " + std::to_string(*filter.programNumber);
        if (leftOutAsSdh) asked += " that is not for the hard of hearing";
        throw NothingSelected("no chosen DVB subtitle stream is" + (asked.empty() ? std::string(" left") : asked) +
                              " (the file's DVB subtitle streams: " + FileLanguages(catalogue) + ")");
    }
    return selected;
}

std::vector<SelectedStream> ChooseDvbStreams(const Catalogue& catalogue, const std::vector<uint16_t>& pids,
                                             const StreamFilter& filter, bool teletext) {
    // PIDs named by the user keep their errors even beside teletext, so a mistaken PID is reported
    // and not passed over.
    if (!teletext || !pids.empty()) return SelectStreams(catalogue, pids, filter);
    try {
        return SelectStreams(catalogue, pids, filter);
    } catch (const CliError&) {
        // With no PIDs given, SelectStreams itself throws only for an empty choice, so no
        // complaint about a given PID is lost here.
        return {};
    }
}

}  // namespace kelvane::cli
