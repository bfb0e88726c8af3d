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
// made): the descriptor, or -1 with errno.
int CreateTemporaryFile(std::string& path);
// Removes the file.
void RemoveTemporaryFile(const std::string& path);
// Runs `rename`, which gives the temporary file `path` its name and returns
// true when it did (errno when not).
bool RenameTemporaryFile(const std::string& path, const std::function<bool()>& rename);
// Removes every temporary file made and not renamed. The caller then ends
// the process: from here on a thread that creates, renames or removes a
// temporary file waits for that end, so that no write fails on the removal
// and none is reported as failed.
void RemoveTemporaryFiles();

}  // namespace kelvane::cli
