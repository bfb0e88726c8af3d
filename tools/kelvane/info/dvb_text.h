// Text fields of DVB service information (EN 300 468 annex A) as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvane::cli {

// Decodes a text field whose first byte may select a character table:
// 0x20 and above the default table (ISO/IEC 6937 with the euro sign at
// 0xA4), 0x01-0x0B ISO/IEC 8859-5 to -15, 0x10 0x00 0xNN ISO/IEC 8859-NN,
// 0x11 ISO/IEC 10646 BMP (UCS-2), 0x12 KS X 1001, 0x13 GB 2312, 0x14 Big5,
// 0x15 UTF-8. Zero bytes that pad the field at its end are dropped; the
// emphasis codes are dropped, the CR/LF code becomes a space, and bytes that
// no table defines are shown as \xNN.
std::string DvbTextToUtf8(const uint8_t* bytes, size_t length);

}  // namespace kelvane::cli
