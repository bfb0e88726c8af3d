#include "output/output_directory.h"

#include "cli_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kelvane::cli {

namespace fs = std::filesystem;

std::string OutputPath(const std::string& directory, const std::string& name) {
    return (fs::path(directory) / name).string();
}

void MakeFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) throw CliError("cannot create " + path + ": " + error.message());
}

void PrepareOutputDirectory(const std::string& directory, const std::vector<std::string>& names, bool overwrite) {
    std::error_code error;
    if (fs::exists(directory, error) && !fs::is_directory(directory, error))
        throw CliError("the output directory " + directory + " is not a directory");
    fs::create_directories(directory, error);
    if (error) throw CliError("cannot create the output directory " + directory + ": " + error.message());
    if (access(directory.c_str(), W_OK | X_OK) != 0)
        throw CliError("cannot write to the output directory " + directory + ": " + std::strerror(errno));
    if (overwrite) return;
    for (const std::string& name : names) {
        std::string path = OutputPath(directory, name);
        if (fs::exists(fs::symlink_status(path, error))) throw CliError(path + " exists (use --force to overwrite)");
    }
}

}  // namespace kelvane::cli
