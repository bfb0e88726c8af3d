// Removing the files an earlier run wrote into the output directory that
// the present run did not write again, by their names inside it: only
// regular files inside the directory, reached without following a link,
// then the folders that held them when that left them empty.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace kelvane::cli {

struct StaleRemoval {
    size_t files = 0;                   // removed
    size_t folders = 0;                 // removed, left empty by the files
    std::vector<std::string> failures;  // "PATH: reason", for a warning each
};

// Whether `name` names a place inside a directory: not empty, not
// absolute, each part between '/' a name (no empty part, "." or "..").
bool NameInsideDirectory(const std::string& name);

// Removes each of `names` that NameInsideDirectory() takes, whose every
// folder is a folder (not a link) and which is itself a regular file (not
// a link) and not the file `keep` (st_dev and st_ino; the recording, which
// may lie in the directory); then, deepest first, each folder that held a
// removed file, when it is left empty. Anything else is left alone.
StaleRemoval RemoveStaleFiles(const std::string& directory, const std::set<std::string>& names,
                              const struct stat* keep);

}  // namespace kelvane::cli
