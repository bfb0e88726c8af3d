// Throughput and memory of the library on one large transport stream,
// printed as one table. Every figure is the median of several runs made in
// this process; the whole-file figures are timed side by side in the same
// round, so that a busy machine slows them alike.
//
//   kelvane_bench STREAM.ts SAMPLE.ts [ROUNDS]
//   kelvane_bench --peak-memory FILE      (used by the table's memory row)
//   kelvane_bench --decoder-loop KIND CALLS BATCHES SAMPLE.ts
//       one decoder row's display sets in a loop (see RunDecoderLoop)
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "decoder_bench.h"
#include "extraction_runs.h"
#include "peak_memory.h"
#include "raw_reads.h"

namespace kelvane::bench {

namespace {

constexpr int kScanRounds = 11;
constexpr double kWarmUpSeconds = 3;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char* ResultName(HRESULT result) {
    switch (result) {
    case S_OK: return "S_OK";
    case E_SCAN_INCOMPLETE: return "E_SCAN_INCOMPLETE";
    case E_NO_PACKET_SYNC: return "E_NO_PACKET_SYNC";
    default: return "E_FAIL";
    }
}

struct WholeFile {
    double plainRead = 0;  // MB/s
    double inputFile = 0;
    double extraction = 0;
    ExtractionRun lastRun;
};

// One round reads the file in each way once; MB is 10^6 bytes.
bool MeasureWholeFile(const std::string& stream, double megabytes, int rounds, WholeFile* out) {
    std::vector<double> plain, buffered, extraction;
    // Brings the file into the page cache and the machine to a steady state.
    for (double warm = 0; warm < kWarmUpSeconds;) {
        warm += TimePlainRead(stream);
    }
    for (int round = 0; round < rounds; ++round) {
        plain.push_back(megabytes / TimePlainRead(stream));
        buffered.push_back(megabytes / TimeInputFileRead(stream, 188));
        out->lastRun = RunExtraction(stream);
        if (!out->lastRun.ok) {
            return false;
        }
        extraction.push_back(megabytes / out->lastRun.seconds);
        std::fprintf(stderr, "round %d: read() %.0f, InputFile %.0f, extraction %.0f MB/s\n", round + 1, plain.back(),
                     buffered.back(), extraction.back());
    }
    out->plainRead = Median(plain);
    out->inputFile = Median(buffered);
    out->extraction = Median(extraction);
    return true;
}

int Run(const std::string& stream, const std::string& sample, int rounds) {
    struct stat info {};
    if (::stat(stream.c_str(), &info) != 0) {
        std::perror(stream.c_str());
        return 1;
    }
    const double megabytes = static_cast<double>(info.st_size) / 1e6;
    WholeFile whole;
    if (!MeasureWholeFile(stream, megabytes, rounds, &whole)) {
        std::fprintf(stderr, "%s: the extractor could not open the file\n", stream.c_str());
        return 1;
    }
    std::vector<double> scans;
    HRESULT scanResult = E_FAIL;
    for (int round = 0; round < kScanRounds; ++round) {
        scans.push_back(TimeScanFile(stream, &scanResult));
    }
    MemoryFigures bigMemory, sampleMemory;
    const bool memory = MeasureExtractionMemory(stream, &bigMemory) && MeasureExtractionMemory(sample, &sampleMemory);
    const ExtractionRun sampleRun = RunExtraction(sample);
    const DecoderFigures decoder = RunDecoderBenchmarks(sample);

    const ExtractionRun& run = whole.lastRun;
    std::printf("%s: %.1f MiB, %d subtitle stream(s), %lld display sets (%lld complete pages)\n\n", stream.c_str(),
                static_cast<double>(info.st_size) / (1 << 20), run.streams, static_cast<long long>(run.displaySets),
                static_cast<long long>(run.completePages));
    std::printf("| figure (median; %d rounds, %d for ScanFile, 5 for the decoder) | value |\n", rounds, kScanRounds);
    std::printf("|---|---|\n");
    std::printf("| plain read() into a 1 MiB buffer | %.0f MB/s |\n", whole.plainRead);
    std::printf("| InputFile, SeekAndRead of each 188-byte packet | %.0f MB/s |\n", whole.inputFile);
    std::printf(
        "| extraction through IKelvane (OpenFile to E_FAIL) | %.0f MB/s, %.0f %% of read(), %.0f %% of InputFile |\n",
        whole.extraction, 100 * whole.extraction / whole.plainRead, 100 * whole.extraction / whole.inputFile);
    std::printf("| ScanFile | %.2f ms (%s) |\n", Median(scans), ResultName(scanResult));
    std::printf("| DecodePesData, display set with text | %.0f pages/s |\n", decoder.pagesPerSecond);
    std::printf("| DecodePesData, the sample's display sets in order (pages and clears) | %.0f display sets/s |\n",
                decoder.inOrderPerSecond);
    std::printf("| DecodePesData, live subtitles word by word (two 720 x 36 rows) | %.0f display sets/s |\n",
                decoder.liveWordsPerSecond);
    std::printf(
        "| DecodePesData, HD pages (1920 x 1080, two 1700 x 72 rows of 4-bit text) and their clears | %.0f "
        "display sets/s |\n",
        decoder.hdPagesPerSecond);
    std::printf("| heap held by the extractor object at the end (this file / sample) | %.0f / %.0f KiB |\n",
                static_cast<double>(run.heapBytes) / 1024, static_cast<double>(sampleRun.heapBytes) / 1024);
    if (memory) {
        std::printf("| peak resident memory added by the extraction (this file / sample) | %lld / %lld KiB |\n",
                    static_cast<long long>(bigMemory.peakKiB - bigMemory.baseKiB),
                    static_cast<long long>(sampleMemory.peakKiB - sampleMemory.baseKiB));
    }
    return 0;
}

}  // namespace
}  // namespace kelvane::bench

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc == 3 && std::string(argv[1]) == "--peak-memory") {
        return kelvane::bench::ReportExtractionMemory(argv[2]);
    }
    if (argc == 6 && std::string(argv[1]) == "--decoder-loop") {
        return kelvane::bench::RunDecoderLoop(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    }
    const int rounds = argc == 4 ? std::atoi(argv[3]) : 5;
    if ((argc != 3 && argc != 4) || rounds <= 0) {
        std::fprintf(stderr,
                     "usage: %s STREAM.ts SAMPLE.ts [ROUNDS]\n       %s --peak-memory FILE\n"
                     "       %s --decoder-loop page|in_order|live_words|hd_pages CALLS BATCHES SAMPLE.ts\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    return kelvane::bench::Run(argv[1], argv[2], rounds);
}
