// The recordings of a run: the files named on the command line, then those
// of a list file (--from-list), one path per line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kelvane::cli {

// The longest line a list may have: the longest path the system's file
// calls take (PATH_MAX), with its line end.
constexpr size_t kLongestListLine = 4096;

// The paths of the list `name`: one per line, taken as written (spaces too)
// but for the line end ("\n" or "\r\n"); empty lines are skipped. Throws
// CliError for a line that no path can be (a zero byte, longer than
// kLongestListLine), as in a recording given as the list by mistake.
std::vector<std::string> ReadRecordingList(FILE* list, const std::string& name);

// `files`, then the paths of the list `listPath` when not empty ("-": read
// from `standardInput`). Throws CliError when the list cannot be read.
std::vector<std::string> RecordingsOfRun(const std::vector<std::string>& files, const std::string& listPath,
                                         FILE* standardInput);

}  // namespace kelvane::cli
