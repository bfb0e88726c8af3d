#include "output/spool_file.h"

#include "cli_error.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace kelvane::cli {

SpoolFile::SpoolFile() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw CliError(std::string("cannot make a temporary file: ") + std::strerror(errno));
}

SpoolFile::~SpoolFile() { std::fclose(file_); }

void SpoolFile::Write(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throw CliError(std::string("cannot write a temporary file: ") + std::strerror(errno));
}

void SpoolFile::CopyTo(OutputFile& file) {
    std::vector<char> buffer(size_t{64} << 10);
    std::rewind(file_);
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file_)) > 0;) file.Write(buffer.data(), n);
    if (std::ferror(file_)) throw CliError(std::string("cannot read a temporary file: ") + std::strerror(errno));
    std::fseek(file_, 0, SEEK_END);
}

}  // namespace kelvane::cli
