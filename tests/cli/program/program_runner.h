// Runs the built kelvane program and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace kelvane::cli::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramRun RunKelvane(const std::vector<std::string>& arguments);

// A fixture of tests/data by file name.
std::string Fixture(const std::string& name);

}  // namespace kelvane::cli::testing
