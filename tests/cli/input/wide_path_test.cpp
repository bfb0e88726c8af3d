#include "input/wide_path.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

TEST(WidePathTest, DecodesUtf8AndRefusesMalformedBytes) {
    const struct {
        std::string utf8;
        std::optional<std::wstring> wide;
    } cases[] = {
        {"/tmp/rec.ts", L"/tmp/rec.ts"},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x93\xBA", std::wstring(1, static_cast<wchar_t>(0x1F4FA))},
        {"", L""},
        {"\xC3", std::nullopt},              // cut short
        {"\xC0\xAF", std::nullopt},          // overlong
        {"\xED\xA0\x80", std::nullopt},      // surrogate
        {"\xF4\x90\x80\x80", std::nullopt},  // above U+10FFFF
        {"a\xFF", std::nullopt},
        {"\xE2\x28\xA1", std::nullopt},  // bad continuation
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
}

}  // namespace
}  // namespace kelvane::cli
