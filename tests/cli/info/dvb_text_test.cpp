/*
 * Checks the conversion of DVB text fields to UTF-8. The leading bytes of a field may select a
 * character table, and without a selector the default table applies. Bytes that have no meaning in
 * the table come out as a visible \xNN, not dropped.
 */
#include "info/dvb_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kelvane::cli {
namespace {

// `bytes` is a std::string because fields may contain zero bytes. Such cases give an explicit
// length, as a bare literal would end at its first zero.
struct TextCase {
    const char* what;
    std::string bytes;
    std::string utf8;
};

// Some literals are split because a hex escape takes in every hex digit that follows: "\xC2" and
// "e" written together would be one escape. In UCS-2 the bytes go in pairs, so the final 0x01 0x00
// is one character, and its zero must not be cut off as padding.
TEST(DvbTextTest, DecodesByTheSelectedCharacterTable) {
    const TextCase cases[] = {
        {"default table, ASCII", "Channel One", "Channel One"},
        {"default table, euro sign at 0xA4", "5 \xA4", "5 \xE2\x82\xAC"},
        {"default table, non-spacing acute before e",
         "caf\xC2"
         "e",
         "caf\xC3\xA9"},
        {"emphasis codes are dropped", "\x86News\x87 24", "News 24"},
        {"CR/LF code becomes a space", "Line\x8AOne", "Line One"},
        {"other control bytes are escaped",
         "A\x1B"
         "B",
         "A\\x1BB"},
        {"0x01 selects ISO/IEC 8859-5", "\x01\xB0\xB1", "\xD0\x90\xD0\x91"},
        {"0x05 selects ISO/IEC 8859-9", "\x05\xFD", "\xC4\xB1"},
        {"0x0B selects ISO/IEC 8859-15", "\x0B\xA4", "\xE2\x82\xAC"},
        {"0x10 0x00 0x02 selects ISO/IEC 8859-2", std::string("\x10\x00\x02\xB1", 4), "\xC4\x85"},
        {"8859 part with an undefined byte", "\x03\xAE", "\\xAE"},
        {"0x11 is UCS-2", std::string("\x11\x00\x41\x20\xAC", 5), "A\xE2\x82\xAC"},
        {"UCS-2 character with a zero low byte at the end", std::string("\x11\x01\x00", 3), "\xC4\x80"},
        {"UCS-2 CR/LF and emphasis codes", std::string("\x11\xE0\x86\x00\x41\xE0\x8A\x00\x42", 9), "A B"},
        {"0x12 is KS X 1001", "\x12\xC7\xD1", "\xED\x95\x9C"},
        {"0x13 is GB 2312", "\x13\xD6\xD0", "\xE4\xB8\xAD"},
        {"0x14 is Big5", "\x14\xA4\xA4", "\xE4\xB8\xAD"},
        {"0x15 is UTF-8", "\x15Zo\xC3\xAB", "Zo\xC3\xAB"},
        {"invalid UTF-8 byte is escaped",
         "\x15"
         "a\xFF"
         "b",
         "a\\xFFb"},
        {"reserved selector 0x08",
         "\x08"
         "ab\xE9",
         "\\x08ab\\xE9"},
        {"reserved selector 0x1F", "\x1F\x01Z", "\\x1F\\x01Z"},
        {"0x10 with part 12 does not exist",
         std::string("\x10\x00\x0C"
                     "A",
                     4),
         "\\x10\\x00\\x0CA"},
        {"empty field", "", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(DvbTextToUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.utf8) << c.what;
    }
}

// The name fills 11 of the 100 bytes, and the 89 zeros after it must not reach the result.
TEST(DvbTextTest, ZeroPaddingOfTheFixedFieldIsDropped) {
    std::array<uint8_t, 100> field{};
    std::string name = "Channel Two";
    std::copy(name.begin(), name.end(), field.begin());
    EXPECT_EQ(DvbTextToUtf8(field.data(), field.size()), "Channel Two");

    // A completely filled field has no zero to end it, so only the size passed in bounds the read.
    std::array<uint8_t, 100> full;
    full.fill('x');
    EXPECT_EQ(DvbTextToUtf8(full.data(), full.size()), std::string(100, 'x'));
}

}  // namespace
}  // namespace kelvane::cli
