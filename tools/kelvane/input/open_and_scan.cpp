#include "cli_error.h"
#include "commands.h"
#include "info/info_report.h"
#include "input/wide_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace kelvane::cli {

namespace {

// The reason a path cannot be read, as far as the file system tells it.
void CheckReadableFile(const std::string& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0) throw CliError("cannot open " + file + ": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw CliError("cannot open " + file + ": " + std::strerror(EISDIR));
}

}  // namespace

HRESULT OpenAndScan(IKelvane& extractor, const std::string& file) {
    CheckReadableFile(file);
    std::optional<std::wstring> path = Utf8ToWide(file);
    if (!path) throw CliError("cannot open " + file + ": the path is not valid UTF-8");
    HRESULT hr = extractor.OpenFile(path->c_str());
    if (hr == E_PATH_TOO_LONG)
        throw CliError("cannot open " + file + ": the path is longer than the system's file calls take");
    if (FAILED(hr)) throw CliError("cannot open " + file + " (" + ResultName(hr) + ")");

    hr = extractor.ScanFile();
    if (hr == E_NO_PACKET_SYNC) throw CliError(file + ": not an MPEG transport stream");
    if (hr == E_SCAN_INCOMPLETE) return hr;
    if (hr == E_FAIL) throw CliError(file + ": not one whole transport packet could be read after the first sync byte");
    if (FAILED(hr)) throw CliError("the scan of " + file + " failed (" + ResultName(hr) + ")");
    return S_OK;
}

}  // namespace kelvane::cli
