// The summary `kelvane extract` prints at the end of a run: per DVB stream
// and teletext page what was found, its service, and every file written.
#pragma once

#include "writers/page_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kelvane::cli {

struct SummaryEntry {
    WriterStream named;   // the stream or teletext page, as the writers name its files
    std::string title;    // "PID 0x0103" or "PID 0x0101 page 888"
    std::string service;  // the SDT's service name; "" when none
    std::string found;    // "3 pages", "15 cues"
    int64_t count;        // pages (DVB) or cues (teletext) found; no file without one
};

// "PID 0x0103 [eng] Channel One: 3 pages", then one indented line per file
// or group of files: the page images, each format's file (the recording's
// index and contact sheet follow every stream's).
// `formats` are the formats written for the entry (png only counts for DVB
// streams).
void PrintSummaryEntry(FILE* out, const std::string& directory, const SummaryEntry& entry,
                       const std::vector<std::string>& formats);

}  // namespace kelvane::cli
