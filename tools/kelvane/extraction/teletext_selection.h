// Which teletext subtitle pages `kelvane extract` registers: all those that
// the teletext descriptors list as subtitle pages, or one page asked for by
// number, limited to a language as DVB streams are.
#pragma once

#include "cli_error.h"
#include "extraction/stream_filter.h"
#include "input/catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::cli {

// A page as the teletext descriptor codes it: magazine 0 to 7 (0 meaning 8)
// and the two hexadecimal digits of the page number.
struct TeletextPageNumber {
    uint8_t magazine = 0;
    uint8_t page = 0;
};

struct SelectedTeletextPage {
    uint16_t pid = 0;
    TeletextPageNumber number;
    std::string language;        // of the descriptor entry, else of the stream; "" when none
    bool hardOfHearing = false;  // teletext_type 0x05
    std::string service = {};    // the SDT's name of its program's service, UTF-8; "" when none
};

// The file has no teletext stream for the page asked for, or lists no
// teletext subtitle pages.
class NoTeletextPages : public CliError {
public:
    using CliError::CliError;
};

// "888": the magazine 1 to 8, then two hexadecimal digits. Throws CliError
// for anything else.
TeletextPageNumber ParseTeletextPage(const std::string& text);

// The subtitle pages (teletext_type 2 and 5) of the catalogue, each PID and
// page once, in catalogue order; only `page` when it is given (on every
// teletext stream when no descriptor lists it), only those on `pids` when
// it is not empty, and only those the filter keeps. Throws NoTeletextPages
// when the file has none of the pages, NothingSelected when `pids` has none
// of them or the filter leaves none (the message lists the file's teletext
// subtitle pages).
std::vector<SelectedTeletextPage> SelectTeletextPages(const Catalogue& catalogue,
                                                      const std::optional<TeletextPageNumber>& page,
                                                      const StreamFilter& filter,
                                                      const std::vector<uint16_t>& pids = {});

// "888", as receivers show the page.
std::string TeletextPageText(const TeletextPageNumber& number);

}  // namespace kelvane::cli
