// The time shift of `kelvane extract --delay`: milliseconds, or seconds with
// a fraction.
#pragma once

#include <cstdint>
#include <string>

namespace kelvane::cli {

// "250" and "-200ms" are milliseconds, "1.5s" and "-0.04s" seconds (at most
// three decimals); a sign may lead. Throws CliError for anything else and
// beyond a day either way.
int64_t ParseDelayMs(const std::string& text);

}  // namespace kelvane::cli
