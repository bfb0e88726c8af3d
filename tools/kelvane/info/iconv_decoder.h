// Character set conversion to UTF-8 through iconv, with undecodable input
// shown as \xNN escapes instead of failing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvane::cli {

// "\xNN" for one byte.
std::string EscapeByte(uint8_t byte);

// Converts bytes of the iconv character set `charset` to UTF-8. A sequence
// that cannot be converted is written as escapes of `unitSize` bytes (1 for
// byte-oriented sets, 2 for UCS-2) and conversion resumes after them. An
// unknown charset escapes every byte.
std::string ConvertToUtf8(const char* charset, const uint8_t* bytes, size_t length, size_t unitSize);

}  // namespace kelvane::cli
