// Runs the built kelvane program and collects what it printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `shellPrefix` runs in the same shell before the program (limits, traps).
ProgramRun RunKelvane(const std::vector<std::string>& arguments, const std::string& shellPrefix = "");

// A fixture of tests/data by file name.
std::string Fixture(const std::string& name);

// Writes the first `count` 188-byte packets of `from` whose PID `keep`
// accepts to `to`.
void CopyPackets(const std::string& from, const std::string& to, size_t count,
                 const std::function<bool(uint16_t pid)>& keep);

}  // namespace kelvane::cli::testing
