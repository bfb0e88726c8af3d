/*
 * Decides which streams of a recording the user's options select. FindProgram turns the user's
 * text into a program number, against which InProgram later checks the program that
 * ProgramNumberOfPid finds for a PID. Languages are compared through SameLanguage, so /B and /T
 * codes match each other. Service names pass through ServiceName, which converts them to UTF-8 for
 * both matching and messages.
 */
#include "extraction/stream_filter.h"

#include "extraction/language_codes.h"
#include "info/dvb_text.h"

#include <algorithm>
#include <cctype>

namespace kelvane::cli {

namespace {

std::string Lower(std::string text) {
    // Bytes from 0x80 up can be negative as char, which tolower does not accept; hence the cast to
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ServiceName(const ServiceRecord& service) {
    return DvbTextToUtf8(service.serviceName.data(), service.serviceName.size());
}

std::optional<uint16_t> ProgramNumberText(const std::string& text) {
    // A bare "0x" is too short to count as hex and then fails the decimal digit test, so it gives
    // no number.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // With one to five checked digits stoul can neither throw nor overflow; the range test after
    // it turns away the rest, such as 65536 or 0x10000. Leading zeros count as digits, so "000001"
    // is no number.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::stoul(digits, nullptr, hex ? 16 : 10);
    if (value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(value);
}

// "1 \"Channel One\", 2" for the message of a program not found.
std::string ProgramsText(const Catalogue& catalogue) {
    std::string text;
    for (const ProgramRecord& program : catalogue.programs) {
        text += (text.empty() ? "" : ", ") + std::to_string(program.programNumber);
        if (const ServiceRecord* service = FindService(catalogue, program.programNumber))
            text += " \"" + ServiceName(*service) + "\"";
    }
    return text.empty() ? "none" : text;
}

}  // namespace

uint16_t FindProgram(const Catalogue& catalogue, const std::string& text) {
    const std::optional<uint16_t> number = ProgramNumberText(text);
    for (const ProgramRecord& program : catalogue.programs) {
        // Number and name are both tried on one program before the next, so the first program in
        // catalogue order that fits either way is returned.
        if (number && program.programNumber == *number) return program.programNumber;
        const ServiceRecord* service = FindService(catalogue, program.programNumber);
        if (service && Lower(ServiceName(*service)) == Lower(text)) return program.programNumber;
    }
    throw NothingSelected("the recording has no program \"" + text + "\" (its programs: " + ProgramsText(catalogue) +
                          ")");
}

bool IsHardOfHearingSubtitling(uint16_t subtitlingType) { return subtitlingType >= 0x20 && subtitlingType <= 0x25; }

bool IsHardOfHearingTeletext(uint8_t teletextType) { return teletextType == 0x05; }

std::optional<uint16_t> ProgramNumberOfPid(const Catalogue& catalogue, uint16_t pid) {
    // A PID listed by several programs is given to the first of them in catalogue order.
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            if (stream.pid == pid) return program.programNumber;
    return std::nullopt;
}

std::string ServiceNameOfPid(const Catalogue& catalogue, uint16_t pid) {
    const std::optional<uint16_t> program = ProgramNumberOfPid(catalogue, pid);
    const ServiceRecord* service = program ? FindService(catalogue, *program) : nullptr;
    return service ? ServiceName(*service) : std::string();
}

bool InProgram(const Catalogue& catalogue, uint16_t pid, const StreamFilter& filter) {
    // A PID without a program gives an empty optional, which never equals the number set here, so
    // such a stream passes only when no program is asked for.
    return !filter.programNumber || ProgramNumberOfPid(catalogue, pid) == filter.programNumber;
}

bool MatchesLanguages(const std::vector<std::string>& languages, const StreamFilter& filter) {
    if (filter.languages.empty()) return true;
    // One matching pair is enough; a stream that names no language fails once the filter has any.
    return std::any_of(languages.begin(), languages.end(), [&](const std::string& language) {
        return std::any_of(filter.languages.begin(), filter.languages.end(),
                           [&](const std::string& wanted) { return SameLanguage(language, wanted); });
    });
}

std::string LanguagesText(const StreamFilter& filter) {
    std::string text;
    for (const std::string& language : filter.languages) text += (text.empty() ? "" : ", ") + language;
    return text;
}

}  // namespace kelvane::cli
