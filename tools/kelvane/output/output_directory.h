// The output directory of `kelvane extract` and the names of the files in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::cli {

// The start of every file name written for one stream: "pid_0x01E3", the
// PID spelt as messages spell it. Each writer names its files through it.
std::string PidFileStem(uint16_t pid);

// pid_0x01E3_0001.png
std::string PageFileName(uint16_t pid, int number);
// pid_0x01E3.json, pid_0x01E3.csv, ...: one file of the whole stream.
std::string StreamFileName(uint16_t pid, const char* extension);
inline const char* ContactSheetFileName() { return "index.html"; }

// Creates `directory` (and its parents) when missing and makes sure it can
// be written. Unless `overwrite`, refuses a directory that already holds one
// of `names`, the files that the run writes whatever the file holds, naming
// the first of them that exists. Files that depend on what is decoded (the
// page images) are checked as they are written. Throws CliError.
void PrepareOutputDirectory(const std::string& directory, const std::vector<std::string>& names, bool overwrite);

// directory/name
std::string OutputPath(const std::string& directory, const std::string& name);

}  // namespace kelvane::cli
