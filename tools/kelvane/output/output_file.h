// A file the host writes into its output directory. It is written under a
// hidden temporary name beside its own (".NAME.part-XXXXXX") and takes its
// name only when Close() has written all of it, so a file of the output
// directory is whole or absent. Without `overwrite` an existing file is
// never replaced.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kelvane::cli {

class OutputFile {
public:
    // Throws CliError: "PATH exists (use --force to overwrite)" or
    // "cannot write PATH: reason".
    OutputFile(const std::string& path, bool overwrite);
    // A file not closed (a failure or an interruption unwinding) leaves
    // nothing: its temporary file is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* Get() const { return file_; }
    void Write(const std::string& text);
    void Write(const void* data, size_t size);
    // Flushes, closes and gives the file its name; throws CliError when the
    // data did not reach the file or the name is taken (without overwrite).
    void Close();
    // Closes and removes the temporary file: the file is not written.
    void Discard();

private:
    void Fail(const std::string& reason);
    void RemoveTemporary();
    // Gives the temporary file its name when no file has it; errno when not.
    bool RenameIfFree();

    std::string path_;
    std::string temporary_;
    bool overwrite_;
    FILE* file_ = nullptr;
};

// Writes a whole text file at once.
void WriteTextFile(const std::string& path, const std::string& text, bool overwrite);

}  // namespace kelvane::cli
