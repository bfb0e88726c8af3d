#include "input/wide_path.h"

#include <cstdint>

namespace kelvane::cli {

std::optional<std::wstring> Utf8ToWide(const std::string& text) {
    std::wstring out;
    for (size_t pos = 0; pos < text.size();) {
        uint8_t lead = static_cast<uint8_t>(text[pos]);
        size_t extra;
        uint32_t value;
        uint32_t minimum;
        if (lead < 0x80) {
            extra = 0, value = lead, minimum = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, value = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, value = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, value = lead & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (pos + extra >= text.size()) return std::nullopt;
        for (size_t i = 1; i <= extra; ++i) {
            uint8_t next = static_cast<uint8_t>(text[pos + i]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
        if (sizeof(wchar_t) == 2 && value >= 0x10000) {
            // UTF-16: a surrogate pair.
            out.push_back(static_cast<wchar_t>(0xD800 + ((value - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(value));
        }
        pos += extra + 1;
    }
    return out;
}

}  // namespace kelvane::cli
