#include "text/delay_text.h"

#include "cli_error.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

TEST(DelayText, MillisecondsAndSecondsWithAFraction) {
    const struct {
        const char* text;
        int64_t ms;
    } cases[] = {
        {"0", 0},     {"250", 250}, {"-200ms", -200}, {"+40ms", 40},          {"1.5s", 1500},         {"-0.04s", -40},
        {".5s", 500}, {"2s", 2000}, {"1.250s", 1250}, {"86400000", 86400000}, {"-86400s", -86400000},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDelayMs(c.text), c.ms) << c.text;
}

TEST(DelayText, AnythingElseIsRefused) {
    for (const char* text : {"", "-", "1.5", "1.2345s", "1.s", "s", "ms", "1,5s", "2h", "1e3", "86400001", "86401s",
                             "9999999999", "--5", "0x10", " 5", "5 ms"})
        EXPECT_THROW(ParseDelayMs(text), CliError) << text;
}

}  // namespace
}  // namespace kelvane::cli
