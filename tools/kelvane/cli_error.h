// The one failure type of the command-line host: its message is the line
// printed on stderr before a non-zero exit, after the words that say what
// kind of failure it is ("nothing to write: "), if any; its exit code is
// the run's (or the recording's, in a run over several).
#pragma once

#include "exit_codes.h"

#include <stdexcept>
#include <string>

namespace kelvane::cli {

class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& message, int exitCode = kFailureExit, const char* kind = "")
        : std::runtime_error(message), exitCode_(exitCode), kind_(kind) {}

    int ExitCode() const { return exitCode_; }
    const char* Kind() const { return kind_; }

private:
    int exitCode_;
    const char* kind_;
};

}  // namespace kelvane::cli
