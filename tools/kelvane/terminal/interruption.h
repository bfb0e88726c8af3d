// SIGINT and SIGTERM during a run: the first one is noted, and the work in
// progress stops at its next check (Interrupted unwinds it, each output file
// not yet complete removes its temporary file); a second one ends the
// process at once, as the signal's default does.
#pragma once

#include "cli_error.h"

namespace kelvane::cli {

// The exit code of a run stopped by a signal, as shells report SIGINT.
constexpr int kInterruptedExit = 130;

class Interrupted : public CliError {
public:
    Interrupted() : CliError("interrupted") {}
};

// Installs the handlers; the first signal resets them to the default.
void CatchInterruptions();
bool InterruptionRequested();
// Throws Interrupted when a signal came.
void StopIfInterrupted();

}  // namespace kelvane::cli
