#include "output/output_file.h"

#include "cli_error.h"
#include "output/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kelvane::cli {

namespace {

namespace fs = std::filesystem;

std::string ExistsMessage(const std::string& path) { return path + " exists (use --force to overwrite)"; }

// .NAME.part-XXXXXX in the file's own directory, so that the rename that
// gives the file its name never crosses a file system.
std::string TemporaryPattern(const std::string& path) {
    const fs::path target(path);
    std::string name = ".";
    name += target.filename().string();
    name += ".part-XXXXXX";
    return (target.parent_path() / name).string();
}

}  // namespace

OutputFile::OutputFile(const std::string& path, bool overwrite) : path_(path), overwrite_(overwrite) {
    struct stat existing {};
    if (!overwrite && lstat(path.c_str(), &existing) == 0) throw CliError(ExistsMessage(path));
    std::string temporary = TemporaryPattern(path);
    const int fd = CreateTemporaryFile(temporary);
    if (fd < 0) throw CliError("cannot write " + path + ": " + std::strerror(errno));
    temporary_ = temporary;
    // mkstemp makes the file 0600; an output file gets what the umask leaves
    // of 0666, as a file created by open() would.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        const int error = errno;
        close(fd);
        RemoveTemporary();
        throw CliError("cannot write " + path + ": " + std::strerror(error));
    }
}

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) RemoveTemporary();
}

void OutputFile::RemoveTemporary() {
    RemoveTemporaryFile(temporary_);
    temporary_.clear();
}

void OutputFile::Fail(const std::string& reason) {
    std::fclose(file_);
    file_ = nullptr;
    RemoveTemporary();
    throw CliError("cannot write " + path_ + (reason.empty() ? "" : ": " + reason));
}

void OutputFile::Write(const void* data, size_t size) {
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) Fail(std::strerror(errno));
}

void OutputFile::Write(const std::string& text) { Write(text.data(), text.size()); }

void OutputFile::Close() {
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) Fail(std::strerror(errno));
    FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        const int error = errno;
        RemoveTemporary();
        throw CliError("cannot write " + path_ + ": " + std::strerror(error));
    }
    const bool named = RenameTemporaryFile(
        temporary_, [this] { return overwrite_ ? rename(temporary_.c_str(), path_.c_str()) == 0 : RenameIfFree(); });
    const int error = errno;
    if (named) {
        temporary_.clear();
        return;
    }
    RemoveTemporary();
    if (error == EEXIST) throw CliError(ExistsMessage(path_));
    throw CliError("cannot write " + path_ + ": " + std::strerror(error));
}

void OutputFile::Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) RemoveTemporary();
}

bool OutputFile::RenameIfFree() {
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: link() too takes a free name only.
    if (link(temporary_.c_str(), path_.c_str()) != 0) return false;
    unlink(temporary_.c_str());
    return true;
}

void WriteTextFile(const std::string& path, const std::string& text, bool overwrite) {
    OutputFile file(path, overwrite);
    file.Write(text);
    file.Close();
}

}  // namespace kelvane::cli
