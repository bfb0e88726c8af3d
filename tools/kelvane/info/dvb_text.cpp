#include "info/dvb_text.h"

#include "info/iconv_decoder.h"

namespace kelvane::cli {

namespace {

constexpr uint32_t kEmphasisOn = 0x86;
constexpr uint32_t kEmphasisOff = 0x87;
constexpr uint32_t kLineBreak = 0x8A;
constexpr uint32_t kTwoByteControlBase = 0xE000;
constexpr uint8_t kDefaultTableEuro = 0xA4;

// The ISO/IEC 8859 part selected by first bytes 0x01 to 0x0B (0 = reserved).
constexpr int kSingleByteSelectorPart[12] = {0, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14, 15};

bool IsControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

// How one control code of a table shows: dropped, a space, or an escape.
std::string ControlText(uint32_t code) {
    if (code == kEmphasisOn || code == kEmphasisOff) return {};
    if (code == kLineBreak) return " ";
    return EscapeByte(static_cast<uint8_t>(code));
}

std::string IsoPartCharset(int part) { return "ISO-8859-" + std::to_string(part); }

// A single-byte table: runs of printable bytes go through iconv, the
// control bytes between them are handled here.
std::string DecodeSingleByte(const std::string& charset, const uint8_t* bytes, size_t length, bool defaultTable) {
    std::string out;
    size_t runStart = 0;
    auto flush = [&](size_t end) {
        if (end > runStart) out += ConvertToUtf8(charset.c_str(), bytes + runStart, end - runStart, 1);
    };
    for (size_t i = 0; i < length; ++i) {
        bool euro = defaultTable && bytes[i] == kDefaultTableEuro;
        if (!euro && !IsControl(bytes[i])) continue;
        flush(i);
        out += euro ? "\xE2\x82\xAC" : ControlText(bytes[i]);
        runStart = i + 1;
    }
    flush(length);
    return out;
}

// Reads one code point from valid UTF-8 at text[pos]; advances pos.
uint32_t NextCodePoint(const std::string& text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(pos);
    size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    uint32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (size_t i = 1; i <= extra && pos + i < text.size(); ++i) value = (value << 6) | (byte(pos + i) & 0x3F);
    pos += extra + 1;
    return value;
}

// Control codes of the multi-byte tables: C0 and C1 codes and their
// private-use forms U+E080 to U+E09F.
std::string ReplaceControls(const std::string& utf8) {
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        size_t start = pos;
        uint32_t code = NextCodePoint(utf8, pos);
        if (code >= kTwoByteControlBase + 0x80 && code < kTwoByteControlBase + 0xA0)
            out += ControlText(code - kTwoByteControlBase);
        else if (IsControl(code))
            out += ControlText(code);
        else
            out.append(utf8, start, pos - start);
    }
    return out;
}

std::string DecodeMultiByte(const char* charset, const uint8_t* bytes, size_t length, size_t unitSize) {
    return ReplaceControls(ConvertToUtf8(charset, bytes, length, unitSize));
}

// A field whose table is reserved: printable ASCII as it is, the rest escaped.
std::string DecodeUnknown(const uint8_t* bytes, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F)
            out += static_cast<char>(bytes[i]);
        else
            out += EscapeByte(bytes[i]);
    }
    return out;
}

}  // namespace

std::string DvbTextToUtf8(const uint8_t* bytes, size_t length) {
    while (length > 0 && bytes[length - 1] == 0) --length;
    if (length == 0) return {};

    uint8_t first = bytes[0];
    if (first >= 0x20) return DecodeSingleByte("ISO_6937", bytes, length, true);
    if (first <= 0x0B && kSingleByteSelectorPart[first] != 0)
        return DecodeSingleByte(IsoPartCharset(kSingleByteSelectorPart[first]), bytes + 1, length - 1, false);
    if (first == 0x10 && length >= 3 && bytes[1] == 0 && bytes[2] >= 1 && bytes[2] <= 15 && bytes[2] != 12)
        return DecodeSingleByte(IsoPartCharset(bytes[2]), bytes + 3, length - 3, false);
    if (first == 0x11) {
        // A UCS-2 character whose low byte is zero may end the field.
        size_t payload = length - 1;
        std::string units(reinterpret_cast<const char*>(bytes + 1), payload);
        if (payload % 2 != 0) units.push_back('\0');
        return DecodeMultiByte("UCS-2BE", reinterpret_cast<const uint8_t*>(units.data()), units.size(), 2);
    }
    if (first == 0x12) return DecodeMultiByte("EUC-KR", bytes + 1, length - 1, 1);
    if (first == 0x13) return DecodeMultiByte("GB2312", bytes + 1, length - 1, 1);
    if (first == 0x14) return DecodeMultiByte("BIG5", bytes + 1, length - 1, 1);
    if (first == 0x15) return DecodeMultiByte("UTF-8", bytes + 1, length - 1, 1);
    return DecodeUnknown(bytes, length);
}

}  // namespace kelvane::cli
