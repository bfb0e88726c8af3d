// The output directory of `kelvane extract` and the names of the files in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::cli {

// pid01e3_0001.png, pid01e3.json, pid01e3.csv, index.html
std::string PageFileName(uint16_t pid, int number);
std::string IndexFileName(uint16_t pid, const char* extension);
inline const char* ContactSheetFileName() { return "index.html"; }

// Creates `directory` (and its parents) when missing and makes sure it can
// be written. Unless `overwrite`, refuses a directory that already holds a
// file this run would write for `pids`. Throws CliError.
void PrepareOutputDirectory(const std::string& directory, const std::vector<uint16_t>& pids,
                            bool overwrite);

// directory/name
std::string OutputPath(const std::string& directory, const std::string& name);

}  // namespace kelvane::cli
