// What a scan that ended before the catalogue was complete left out, as far
// as the catalogue shows it: the note `kelvane info` prints.
#pragma once

#include "input/catalogue.h"

#include <string>

namespace kelvane::cli {

// "no PMT on PID 0x1000, which the PAT names; no SDT", or empty when the
// catalogue shows nothing missing.
std::string MissingFromCatalogue(const Catalogue& catalogue);

// The warning line for an incomplete scan of file, newline included.
std::string IncompleteScanWarning(const std::string& file, const Catalogue& catalogue);

}  // namespace kelvane::cli
