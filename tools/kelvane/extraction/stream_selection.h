// Which DVB subtitle streams `kelvane extract` registers.
#pragma once

#include "extraction/stream_filter.h"
#include "input/catalogue.h"

#include <string>
#include <vector>

namespace kelvane::cli {

struct SelectedStream {
    uint16_t pid = 0;
    std::string language;        // of the stream's first subtitling entry, else of the stream
    bool hardOfHearing = false;  // its first subtitling entry's subtitling_type is 0x20 to 0x25
    std::string service = {};    // the SDT's name of its program's service, UTF-8; "" when none
};

// A PID given as decimal ("259") or hexadecimal ("0x103"), 0 to 8191.
// Throws CliError for anything else.
uint16_t ParsePid(const std::string& text);

// The DVB subtitle streams of the catalogue (stream type 6 with subtitling
// entries; each PID once, in catalogue order), limited to `pids` when it
// names any, and to those the filter keeps. Teletext PIDs among `pids` are
// passed over (the teletext selection takes them); with one among them an
// empty choice is no error. Throws CliError when a given PID is neither,
// NothingSelected when the file has none or the filter leaves none; the
// message lists what the file holds.
std::vector<SelectedStream> SelectStreams(const Catalogue& catalogue, const std::vector<uint16_t>& pids,
                                          const StreamFilter& filter);

// The DVB subtitle streams as SelectStreams chooses them; when teletext
// pages are taken and no PID is given, a file or filter without DVB
// subtitle streams gives none instead of an error.
std::vector<SelectedStream> ChooseDvbStreams(const Catalogue& catalogue, const std::vector<uint16_t>& pids,
                                             const StreamFilter& filter, bool teletext);

// A PID of a teletext stream (a stream with teletext entries, or a PID no
// PMT lists whose PES carry EBU teletext).
bool IsTeletextPid(const Catalogue& catalogue, uint16_t pid);

}  // namespace kelvane::cli
