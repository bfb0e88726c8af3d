// The command keeps a few files open per selected stream (its .sup and its
// index files, each under a temporary name until complete): a recording of
// hundreds of streams needs more than the usual soft limit of 1024.
#pragma once

namespace kelvane::cli {

// Raises the soft limit of open files to the hard limit; keeps it when that
// fails.
void RaiseOpenFileLimit();

}  // namespace kelvane::cli
