/*
 * Scans the file, reads the catalogue and writes it as text or JSON. An incomplete scan gives only
 * a warning, which goes to err so that out holds nothing but the report.
 */
#include "cli_error.h"
#include "commands.h"
#include "info/info_report.h"
#include "info/scan_note.h"
#include "input/catalogue_reader.h"

namespace kelvane::cli {

int RunInfo(IKelvane& extractor, const InfoOptions& options, FILE* out, FILE* err) {
    Catalogue catalogue;
    catalogue.scanResult = OpenAndScan(extractor, options.file);
    HRESULT hr = ReadCatalogue(extractor, catalogue);
    if (FAILED(hr)) throw CliError("cannot read the catalogue of " + options.file + " (" + ResultName(hr) + ")");
    if (catalogue.scanResult == E_SCAN_INCOMPLETE)
        std::fputs(IncompleteScanWarning(options.file, catalogue).c_str(), err);
    std::string report;
    if (options.json) {
        nlohmann::json json = InfoJson(catalogue);
        json["file"] = options.file;
        // A file name that is not valid UTF-8 would make dump throw; replace puts U+FFFD there.
        report = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } else {
        report = options.file + "\n" + InfoText(catalogue);
    }
    std::fputs(report.c_str(), out);
    return 0;
}

}  // namespace kelvane::cli
