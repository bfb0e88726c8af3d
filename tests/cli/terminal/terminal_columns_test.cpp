#include "terminal/terminal_columns.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace kelvane::cli {
namespace {

// A file is no terminal: the width comes from COLUMNS, else it is 80.
TEST(TerminalColumnsTest, AStreamThatIsNoTerminalTakesColumnsOrEighty) {
    const char* saved = std::getenv("COLUMNS");
    std::optional<std::string> original = saved ? std::optional<std::string>(saved) : std::nullopt;
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const struct {
        const char* columns;  // nullptr: unset
        int expected;
    } cases[] = {
        {"57", 57}, {"200", 200}, {nullptr, 80},       {"", 80}, {"wide", 80}, {"40x", 80},
        {"0", 80},  {"-3", 80},   {"99999999999", 80},
    };
    for (const auto& c : cases) {
        if (c.columns)
            setenv("COLUMNS", c.columns, 1);
        else
            unsetenv("COLUMNS");
        EXPECT_EQ(TerminalColumns(file), c.expected) << (c.columns ? c.columns : "unset");
    }
    std::fclose(file);
    if (original)
        setenv("COLUMNS", original->c_str(), 1);
    else
        unsetenv("COLUMNS");
}

}  // namespace
}  // namespace kelvane::cli
