// Start codes of ISO/IEC 13818-2 6.2.1, looked for inside [0, end) only.
#pragma once

#include <cstdint>

namespace kelvane {

constexpr uint8_t kPictureStartCode = 0x00;
constexpr uint8_t kUserDataStartCode = 0xB2;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kExtensionStartCode = 0xB5;

// True when 00 00 01 value lies wholly in data[at, end).
inline bool IsStartCode(const uint8_t* data, int32_t at, int32_t end, uint8_t value) {
    return at >= 0 && end - at >= 4 && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1 &&
           data[at + 3] == value;
}

}  // namespace kelvane
