// SIGINT and SIGTERM during a run. The first one asks the run to stop
// reading: the run then finishes every output with what was decoded so far
// and exits kInterruptedExit. A second one, or two that came together, ends
// the process at once with that code, after removing the temporary files of
// the outputs not yet complete (whole files stay, nothing cut is left).
#pragma once

#include "exit_codes.h"

namespace kelvane::cli {

// Blocks both signals in the calling thread and every thread it starts
// later, and takes them in a thread of their own. Called once, before any
// other thread starts.
void CatchInterruptions();
// A first signal came.
bool InterruptionRequested();
// `code`, the exit code of the run, as main() returns it; when a second
// signal is ending the process, waits for it to end with kInterruptedExit
// instead, so that a failure the ending caused is not the process's code.
int ExitOfRun(int code);

}  // namespace kelvane::cli
