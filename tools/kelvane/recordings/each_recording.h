// A command run on each recording of a run, one after another: a recording
// that fails does not stop the others, the run's exit code is the worst of
// theirs, and a signal leaves the recordings not yet begun unread.
#pragma once

#include "terminal/progress_bar.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli {

struct RecordingOutcome {
    std::string file;
    bool read = false;  // false: not begun, a signal came before
    int exit = 0;       // of its run
    std::string error;  // the failure's message, when it threw
};

// One line per recording: "rec.ts: done", "b.ts: failed: cannot open b.ts:
// No such file or directory", "c.ts: not read (interrupted)".
std::string OutcomeLine(const RecordingOutcome& outcome);

// Calls `run` on each of `files` in turn, with `progress` (may be null)
// given each recording's share of the bar, by file size. A CliError of
// `run` ends the recording with its exit code, any other exception with 1;
// either is printed on `err` as "kelvane: error: KIND MESSAGE", after the
// recording's name when there are several and the message does not hold
// it. With several
// recordings and `summary`, one OutcomeLine each goes to `out` at the end.
// Returns the worst exit code (WorseExit); kInterruptedExit when a signal
// came.
int RunEachRecording(const std::vector<std::string>& files, const std::function<int(const std::string&)>& run,
                     ProgressBar* progress, bool summary, FILE* out, FILE* err);

}  // namespace kelvane::cli
