// The output directory of `kelvane extract` and the paths of the files in
// it (writers/output_names.h chooses their names).
#pragma once

#include <string>
#include <vector>

namespace kelvane::cli {

// Creates `directory` (and its parents) when missing and makes sure it can
// be written. Unless `overwrite`, refuses a directory that already holds one
// of `names`, the files that the run writes whatever the file holds, naming
// the first of them that exists. Files that depend on what is decoded (the
// page images) are checked as they are written. Throws CliError.
void PrepareOutputDirectory(const std::string& directory, const std::vector<std::string>& names, bool overwrite);

// Creates the folder `path` (and its parents) when missing. Throws CliError.
void MakeFolder(const std::string& path);

// directory/name
std::string OutputPath(const std::string& directory, const std::string& name);

}  // namespace kelvane::cli
