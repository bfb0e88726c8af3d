// Readable forms of subtitling and teletext descriptor values (EN 300 468).
#pragma once

#include <cstdint>
#include <string>

namespace kelvane::cli {

// The meaning of a subtitling_type, "reserved" for values without one.
std::string SubtitlingTypeMeaning(uint16_t subtitlingType);

// The meaning of a teletext_type, "reserved" for values without one.
std::string TeletextTypeMeaning(uint16_t teletextType);

// The usual three-character page: magazine (0 meaning 8) and the two
// hexadecimal digits of teletext_page_number; magazine 1, page 0x88 is "188".
std::string TeletextPage(uint8_t magazineNumber, uint8_t pageNumber);

// An ISO 639 code field (three bytes and a zero) as text: "" when unset,
// bytes outside printable ASCII escaped.
std::string LanguageText(const uint8_t language[4]);

}  // namespace kelvane::cli
