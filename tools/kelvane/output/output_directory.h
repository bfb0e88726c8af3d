// The output directory of `kelvane extract` and the paths of the files in
// it (writers/output_names.h chooses their names).
#pragma once

#include <string>
#include <vector>

namespace kelvane::cli {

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
