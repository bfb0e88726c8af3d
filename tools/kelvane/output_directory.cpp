#include "output_directory.h"

#include "cli_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kelvane::cli {

namespace {

namespace fs = std::filesystem;

std::string PidStem(uint16_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "pid%04x", static_cast<unsigned>(pid));
    return text;
}

bool IsOwnPageImage(const std::string& name, const std::string& stem)
{
    return name.size() > stem.size() + 5 && name.compare(0, stem.size() + 1, stem + "_") == 0 &&
           name.compare(name.size() - 4, 4, ".png") == 0;
}

// The first entry of `directory` that this run would write, or "".
std::string FirstOwnFile(const std::string& directory, const std::vector<uint16_t>& pids)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        std::string name = entry.path().filename().string();
        if (name == ContactSheetFileName())
            return name;
        for (uint16_t pid : pids) {
            if (name == IndexFileName(pid, "json") || name == IndexFileName(pid, "csv") ||
                IsOwnPageImage(name, PidStem(pid)))
                return name;
        }
    }
    return {};
}

}  // namespace

std::string PageFileName(uint16_t pid, int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "_%04d.png", number);
    return PidStem(pid) + text;
}

std::string IndexFileName(uint16_t pid, const char* extension)
{
    return PidStem(pid) + "." + extension;
}

std::string OutputPath(const std::string& directory, const std::string& name)
{
    return (fs::path(directory) / name).string();
}

void PrepareOutputDirectory(const std::string& directory, const std::vector<uint16_t>& pids,
                            bool overwrite)
{
    std::error_code error;
    if (fs::exists(directory, error) && !fs::is_directory(directory, error))
        throw CliError("the output directory " + directory + " is not a directory");
    fs::create_directories(directory, error);
    if (error)
        throw CliError("cannot create the output directory " + directory + ": " +
                       error.message());
    if (access(directory.c_str(), W_OK | X_OK) != 0)
        throw CliError("cannot write to the output directory " + directory + ": " +
                       std::strerror(errno));
    if (overwrite)
        return;
    std::string existing = FirstOwnFile(directory, pids);
    if (!existing.empty())
        throw CliError(OutputPath(directory, existing) + " exists (use --force to overwrite)");
}

}  // namespace kelvane::cli
