// The two commands of the kelvane host, on an extractor object that the
// caller created. Each returns the process exit code, writes its report to
// `out` and warnings to `err`, and throws CliError for a failure.
#pragma once

#include "ocr/ocr_options.h"

#include <kelvane/kelvane.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kelvane::cli {

// `file`: the recording; the command line names one or more, each run in
// turn (recordings/each_recording.h).
struct InfoOptions {
    std::string file;
    bool json = false;
};

struct ExtractOptions {
    std::string file;
    std::vector<std::string> pids;       // DVB subtitle or teletext PIDs
    std::vector<std::string> languages;  // ISO 639 codes; any of them
    std::string program;                 // program_number or service name; "" for every program
    bool noSdh = false;                  // leave out streams and pages for the hard of hearing
    std::string directory;               // "" for the recording's own folder
    std::string nameTemplate;            // --name, "" for the default names (writers/output_names.h)
    bool greyscale = false;
    bool quiet = false;
    bool force = false;
    std::vector<std::string> formats = {"png"};  // names of writers/writer_registry.h
    std::string timeOrigin;                      // "timeline", "program", or empty for the formats' default
    int64_t delayMs = 0;
    bool teletext = false;     // every teletext subtitle page too
    std::string teletextPage;  // "888": that teletext page too
    OcrOptions ocr;            // for the text formats
};

class ProgressBar;

int RunInfo(IKelvane& extractor, const InfoOptions& options, FILE* out, FILE* err);
// `progress`: the bar of a run over several recordings; null: a bar of its
// own on `err` when it is a terminal (unless quiet).
int RunExtract(IKelvane& extractor, const ExtractOptions& options, FILE* out, FILE* err,
               ProgressBar* progress = nullptr);

// OpenFile and ScanFile. Returns S_OK or E_SCAN_INCOMPLETE (`info` says
// what is missing); throws CliError for a file that cannot be opened or is
// not a transport stream.
HRESULT OpenAndScan(IKelvane& extractor, const std::string& file);

}  // namespace kelvane::cli
