// What `kelvane extract` says when the subtitles it is asked for are
// teletext and --teletext was not given: which PIDs and pages carry them.
#pragma once

#include "input/catalogue.h"

#include <string>

namespace kelvane::cli {

// For a file without DVB subtitle streams: "the file has no DVB subtitle
// streams", followed, when teletext descriptors list subtitle pages, by
// those pages and the option that extracts them.
std::string NoDvbSubtitlesMessage(const Catalogue& catalogue);

// For a PID asked for that is no DVB subtitle stream (or is not in the
// catalogue): "PID 0x0101 (257) is not a DVB subtitle stream", followed,
// for a teletext stream with subtitle pages, by those pages.
std::string NotDvbSubtitlesMessage(const Catalogue& catalogue, uint16_t pid);

}  // namespace kelvane::cli
