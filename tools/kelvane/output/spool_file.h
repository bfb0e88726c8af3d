// Text kept aside in a temporary file of the system's temporary folder
// until the file it belongs in is written: the parts of an output whose
// head can only be written at the end (a count before the list), so that
// they are not held in memory. The file is removed when the spool goes,
// however the run ends.
#pragma once

#include "output/output_file.h"

#include <cstdio>
#include <string>

namespace kelvane::cli {

class SpoolFile {
public:
    // Throws CliError when no temporary file can be made.
    SpoolFile();
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    // Throws CliError when the text cannot be written.
    void Write(const std::string& text);
    // Everything written so far, appended to `file`; throws CliError.
    void CopyTo(OutputFile& file);

private:
    FILE* file_;
};

}  // namespace kelvane::cli
