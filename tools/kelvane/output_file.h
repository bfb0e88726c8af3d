// A file the host writes into its output directory. Without `overwrite` the
// file is created exclusively, so an existing file is never replaced.
#pragma once

#include <cstdio>
#include <string>

namespace kelvane::cli {

class OutputFile {
public:
    // Throws CliError: "PATH exists (use --force to overwrite)" or
    // "cannot write PATH: reason".
    OutputFile(const std::string& path, bool overwrite);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* Get() const { return file_; }
    void Write(const std::string& text);
    // Flushes and closes; throws CliError when the data did not reach the file.
    void Close();

private:
    std::string path_;
    FILE* file_;
};

// Writes a whole text file at once.
void WriteTextFile(const std::string& path, const std::string& text, bool overwrite);

}  // namespace kelvane::cli
