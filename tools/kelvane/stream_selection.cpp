#include "stream_selection.h"

#include "cli_error.h"
#include "descriptor_text.h"
#include "hex_text.h"
#include "stream_kind.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

constexpr unsigned long kMaxPid = 0x1FFF;

std::string PidText(uint16_t pid)
{
    return HexText(pid, 4) + " (" + std::to_string(pid) + ")";
}

const StreamRecord* FindStream(const Catalogue& catalogue, uint16_t pid)
{
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            if (stream.pid == pid)
                return &stream;
    return nullptr;
}

std::string StreamLanguage(const StreamRecord& stream)
{
    if (!stream.subtitling.empty() && stream.subtitling.front().language[0] != 0)
        return LanguageText(stream.subtitling.front().language);
    return LanguageText(stream.details.language);
}

bool SpeaksLanguage(const StreamRecord& stream, const std::string& language)
{
    if (LanguageText(stream.details.language) == language)
        return true;
    return std::any_of(stream.subtitling.begin(), stream.subtitling.end(),
                       [&](const SubtitlingEntry& entry) {
                           return LanguageText(entry.language) == language;
                       });
}

}  // namespace

uint16_t ParsePid(const std::string& text)
{
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    bool valid = !digits.empty() && digits.size() <= 5 &&
                 digits.find_first_not_of(allowed) == std::string::npos;
    unsigned long value = valid ? std::stoul(digits, nullptr, hex ? 16 : 10) : kMaxPid + 1;
    if (value > kMaxPid)
        throw CliError("invalid PID \"" + text + "\" (a number from 0 to 8191, or 0x0 to 0x1FFF)");
    return static_cast<uint16_t>(value);
}

std::vector<SelectedStream> SelectStreams(const Catalogue& catalogue,
                                          const std::vector<uint16_t>& pids,
                                          const std::string& language)
{
    std::vector<uint16_t> wanted;
    for (uint16_t pid : pids) {
        const StreamRecord* stream = FindStream(catalogue, pid);
        if (!stream || ClassifyStream(*stream) != StreamKind::DvbSubtitles)
            throw CliError("PID " + PidText(pid) + " is not a DVB subtitle stream");
        if (std::find(wanted.begin(), wanted.end(), pid) == wanted.end())
            wanted.push_back(pid);
    }
    if (wanted.empty()) {
        for (const ProgramRecord& program : catalogue.programs)
            for (const StreamRecord& stream : program.streams)
                if (ClassifyStream(stream) == StreamKind::DvbSubtitles &&
                    std::find(wanted.begin(), wanted.end(), stream.pid) == wanted.end())
                    wanted.push_back(stream.pid);
        if (wanted.empty())
            throw CliError("the file has no DVB subtitle streams");
    }

    std::vector<SelectedStream> selected;
    for (uint16_t pid : wanted) {
        const StreamRecord& stream = *FindStream(catalogue, pid);
        if (language.empty() || SpeaksLanguage(stream, language))
            selected.push_back({pid, StreamLanguage(stream)});
    }
    if (selected.empty())
        throw CliError("no chosen DVB subtitle stream is in the language \"" + language + "\"");
    return selected;
}

}  // namespace kelvane::cli
