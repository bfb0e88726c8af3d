// What the options of `kelvane extract` ask of the streams beside their
// PIDs: languages, a program, and whether hard-of-hearing streams stay.
#pragma once

#include "cli_error.h"
#include "input/catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::cli {

struct StreamFilter {
    std::vector<std::string> languages;     // any of them (ISO 639-2, /B and /T alike); empty: any
    std::optional<uint16_t> programNumber;  // only the streams of this program
    bool noSdh = false;                     // leave out hard-of-hearing streams
};

// Nothing in the recording matches what the options ask for: the run has
// nothing to write (exit 3).
class NothingSelected : public CliError {
public:
    explicit NothingSelected(const std::string& message) : CliError(message, kNothingFoundExit, "nothing to write: ") {}
};

// The program that `text` names: its program_number (decimal or 0x hex) or
// the name of its service in the SDT, in any case. Throws NothingSelected
// when the recording has no such program; the message lists its programs.
uint16_t FindProgram(const Catalogue& catalogue, const std::string& text);

// subtitling_type 0x20 to 0x25 (EN 300 468 table 26): for the hard of hearing.
bool IsHardOfHearingSubtitling(uint16_t subtitlingType);
// teletext_type 0x05 (EN 300 468 table 94): a subtitle page for the hard of hearing.
bool IsHardOfHearingTeletext(uint8_t teletextType);

// The program_number of the program that lists pid; none for a PID that no
// PMT lists.
std::optional<uint16_t> ProgramNumberOfPid(const Catalogue& catalogue, uint16_t pid);

// The SDT's service name of the program that lists pid, as UTF-8; empty
// when there is none.
std::string ServiceNameOfPid(const Catalogue& catalogue, uint16_t pid);

// True when the stream of pid passes the filter's program.
bool InProgram(const Catalogue& catalogue, uint16_t pid, const StreamFilter& filter);

// True when any of the languages matches one of the filter's, or the filter has none.
bool MatchesLanguages(const std::vector<std::string>& languages, const StreamFilter& filter);

// "fra" or "fra, eng", as messages name the filter's languages.
std::string LanguagesText(const StreamFilter& filter);

}  // namespace kelvane::cli
