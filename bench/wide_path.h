// Wide-character form of a path for OpenFile and InputFile.
#pragma once

#include <cstdlib>
#include <string>

namespace kelvane::bench {

// Converts by the process's locale (main sets it from the environment);
// bytes the locale cannot convert give an empty path, which the library
// refuses.
inline std::wstring WidePath(const std::string& path) {
    std::wstring wide(path.size() + 1, L'\0');
    const size_t n = std::mbstowcs(wide.data(), path.c_str(), wide.size());
    if (n == static_cast<size_t>(-1)) {
        return {};
    }
    wide.resize(n);
    return wide;
}

}  // namespace kelvane::bench
