// The temporary files of the outputs being written, known by name, so that
// a run stopped at once (a second signal) removes them before it exits:
// whatever happens, the output directory holds whole files only. Each call
// runs under one lock, so a file is created, renamed or removed whole before
// RemoveTemporaryFiles() or after it.
#pragma once

#include <functional>
#include <string>

namespace kelvane::cli {

// mkstemp() on `path` (a pattern ending in XXXXXX, which gets the name
// made): the descriptor, or -1 with errno (EINTR once
// RemoveTemporaryFiles() ran).
int CreateTemporaryFile(std::string& path);
// Removes the file.
void RemoveTemporaryFile(const std::string& path);
// Runs `rename`, which gives the temporary file `path` its name and returns
// true when it did (errno when not). After RemoveTemporaryFiles() `rename`
// is not run, and the result is false with errno EINTR.
bool RenameTemporaryFile(const std::string& path, const std::function<bool()>& rename);
// Removes every temporary file made and not renamed. From then on the
// process is ending: no file is created or renamed any more.
void RemoveTemporaryFiles();

}  // namespace kelvane::cli
