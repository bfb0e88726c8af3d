// Paths from the command line as the wide-character strings OpenFile takes.
#pragma once

#include <optional>
#include <string>

namespace kelvane::cli {

// Decodes UTF-8 into wchar_t code points (UTF-16 where wchar_t has 16 bits); nothing for bytes that are
// not well-formed UTF-8 (overlong forms, surrogates and values above
// U+10FFFF included).
std::optional<std::wstring> Utf8ToWide(const std::string& text);

}  // namespace kelvane::cli
