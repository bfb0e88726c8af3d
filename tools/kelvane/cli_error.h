// The one failure type of the command-line host: its message is the line
// printed on stderr before a non-zero exit.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvane::cli {

class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kelvane::cli
