// Wide-character paths as the UTF-8 byte strings POSIX file calls take.
#pragma once

#include <string>

namespace kelvane {

// Converts the zero-terminated path of wchar_t code points to UTF-8 in out.
// Fails on a surrogate (U+D800 to U+DFFF), a value above U+10FFFF or an
// empty path.
bool WidePathToUtf8(const wchar_t* path, std::string& out);

}  // namespace kelvane
