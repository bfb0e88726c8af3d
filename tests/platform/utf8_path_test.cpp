#include <gtest/gtest.h>

#include <string>

#include "platform/posix/utf8_path.h"

namespace kelvane {
namespace {

TEST(WidePathToUtf8, EncodesEveryLengthAndRefusesInvalidCodePoints) {
    struct Case {
        std::wstring path;
        bool ok;
        std::string utf8;
    };
    const Case cases[] = {
        {L"/tmp/a.ts", true, "/tmp/a.ts"},
        {std::wstring(1, wchar_t(0x7F)), true, "\x7F"},
        {std::wstring(1, wchar_t(0xE9)), true, "\xC3\xA9"},
        {std::wstring(1, wchar_t(0x7FF)), true, "\xDF\xBF"},
        {std::wstring(1, wchar_t(0x20AC)), true, "\xE2\x82\xAC"},
        {std::wstring(1, wchar_t(0xFFFF)), true, "\xEF\xBF\xBF"},
        {std::wstring(1, wchar_t(0x1F600)), true, "\xF0\x9F\x98\x80"},
        {std::wstring(1, wchar_t(0x10FFFF)), true, "\xF4\x8F\xBF\xBF"},
        {std::wstring(L"a") + wchar_t(0xD800), false, ""},
        {std::wstring(1, wchar_t(0xDFFF)), false, ""},
        {std::wstring(1, wchar_t(0x110000)), false, ""},
        {std::wstring(1, static_cast<wchar_t>(-1)), false, ""},
        {L"", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(WidePathToUtf8(c.path.c_str(), out), c.ok) << c.utf8;
        if (c.ok) {
            EXPECT_EQ(out, c.utf8);
        }
    }
    std::string out;
    EXPECT_FALSE(WidePathToUtf8(nullptr, out));
}

}  // namespace
}  // namespace kelvane
