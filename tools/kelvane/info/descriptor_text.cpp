/*
 * Turns numeric fields of subtitling and teletext descriptors into text for display. Types are
 * looked up and fall back to "reserved"; page numbers and language codes are formatted from their
 * raw bytes. The functions keep no state and do not depend on each other.
 */
#include "info/descriptor_text.h"

#include "info/iconv_decoder.h"

#include <cstdio>

namespace kelvane::cli {

namespace {

// The monitor that the DVB subtitle types 0x10 to 0x16 and 0x20 to 0x26 are for.
const char* const kMonitorOfType[7] = {
    "no monitor aspect ratio criticality",
    "for display on a 4:3 aspect ratio monitor",
    "for display on a 16:9 aspect ratio monitor",
    "for display on a 2.21:1 aspect ratio monitor",
    "for display on a high definition monitor",
    "with plano-stereoscopic disparity for display on a high definition monitor",
    "for display on an ultra high definition monitor",
};

}  // namespace

std::string SubtitlingTypeMeaning(uint16_t subtitlingType) {
    switch (subtitlingType) {
    case 0x01: return "EBU Teletext subtitles";
    case 0x02: return "associated EBU Teletext";
    case 0x03: return "VBI data";
    default: break;
    }
    // This range and the next share one table by their distance from the range's start: 0x12 and
    // 0x22 both give entry 2, the 16:9 monitor. The bounds keep the index within 0 to 6.
    if (subtitlingType >= 0x10 && subtitlingType <= 0x16)
        return std::string("DVB subtitles (normal), ") + kMonitorOfType[subtitlingType - 0x10];
    if (subtitlingType >= 0x20 && subtitlingType <= 0x26)
        return std::string("DVB subtitles for the hard of hearing, ") + kMonitorOfType[subtitlingType - 0x20];
    return "reserved";
}

std::string TeletextTypeMeaning(uint16_t teletextType) {
    switch (teletextType) {
    case 0x01: return "initial Teletext page";
    case 0x02: return "Teletext subtitle page";
    case 0x03: return "additional information page";
    case 0x04: return "programme schedule page";
    case 0x05: return "Teletext subtitle page for hearing impaired people";
    default: return "reserved";
    }
}

std::string TeletextPage(uint8_t magazineNumber, uint8_t pageNumber) {
    // Only the low three bits count, so the magazine is one digit and the text has three
    // characters.
    unsigned magazine = magazineNumber & 0x07;
    char text[8];
    // Two digits keep a leading zero: magazine 1, page 0x05 is "105", not "15".
    std::snprintf(text, sizeof text, "%u%02X", magazine == 0 ? 8u : magazine, static_cast<unsigned>(pageNumber));
    return text;
}

std::string LanguageText(const uint8_t language[4]) {
    std::string out;
    for (int i = 0; i < 3 && language[i] != 0; ++i) {
        // A backslash is escaped too, so that one in the field cannot be taken for the start of an
        // escape.
        if (language[i] >= 0x20 && language[i] < 0x7F && language[i] != '\\')
            out += static_cast<char>(language[i]);
        else
            out += EscapeByte(language[i]);
    }
    return out;
}

}  // namespace kelvane::cli
