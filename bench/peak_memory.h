// Peak resident memory of one extraction, measured in a fresh process so
// that nothing else the benchmark did counts.
#pragma once

#include <cstdint>
#include <string>

namespace kelvane::bench {

struct MemoryFigures {
    int64_t baseKiB = 0;  // peak resident set before the extractor object was made
    int64_t peakKiB = 0;  // peak resident set after the whole extraction
};

// The child's side: extracts every subtitle stream of file and prints the
// two figures on one line. Returns the process exit status.
int ReportExtractionMemory(const std::string& file);

// Runs this program again with --peak-memory file and reads its line.
bool MeasureExtractionMemory(const std::string& file, MemoryFigures* figures);

}  // namespace kelvane::bench
