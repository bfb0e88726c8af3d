// The exit codes of the kelvane command, and which of two is the worse, for
// a run over several recordings.
#pragma once

namespace kelvane::cli {

constexpr int kDoneExit = 0;
// The input could not be read, an output not written or a page was lost.
constexpr int kFailureExit = 1;
// The command line was wrong.
constexpr int kUsageExit = 2;
// Nothing found to write: no stream chosen had a page or cue.
constexpr int kNothingFoundExit = 3;
// Stopped by SIGINT or SIGTERM, as shells report SIGINT.
constexpr int kInterruptedExit = 130;

// The worse of two: interrupted, then a wrong command line, a failure,
// nothing found, done. A code not listed counts as a failure.
int WorseExit(int a, int b);

}  // namespace kelvane::cli
