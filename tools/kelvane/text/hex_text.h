// Numbers as the host prints them: 0x0103, 0x10.
#pragma once

#include <string>

namespace kelvane::cli {

// "0x" and at least `digits` upper-case hexadecimal digits.
std::string HexText(unsigned value, int digits);

}  // namespace kelvane::cli
