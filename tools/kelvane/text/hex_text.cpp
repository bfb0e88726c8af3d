#include "text/hex_text.h"

#include <cstdio>

namespace kelvane::cli {

std::string HexText(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

}  // namespace kelvane::cli
