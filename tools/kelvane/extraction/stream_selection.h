// Which DVB subtitle streams `kelvane extract` registers.
#pragma once

#include "input/catalogue.h"

#include <string>
#include <vector>

namespace kelvane::cli {

struct SelectedStream {
    uint16_t pid = 0;
    std::string language;  // of the stream's first subtitling entry, else of the stream
};

// A PID given as decimal ("259") or hexadecimal ("0x103"), 0 to 8191.
// Throws CliError for anything else.
uint16_t ParsePid(const std::string& text);

// The DVB subtitle streams of the catalogue (stream type 6 with subtitling
// entries; each PID once, in catalogue order), limited to `pids` when it is
// not empty and to those whose language is `language` when that is not
// empty (an ISO 639-2 code in either case, its /B and /T forms alike).
// Throws CliError when a given PID is not a DVB subtitle stream or when
// nothing is left to extract; the message lists what the file holds.
std::vector<SelectedStream> SelectStreams(const Catalogue& catalogue, const std::vector<uint16_t>& pids,
                                          const std::string& language);

// The DVB subtitle streams as SelectStreams chooses them; when teletext
// pages are taken and no PID is given, a file or language without DVB
// subtitle streams gives none instead of an error.
std::vector<SelectedStream> ChooseDvbStreams(const Catalogue& catalogue, const std::vector<uint16_t>& pids,
                                             const std::string& language, bool teletext);

}  // namespace kelvane::cli
