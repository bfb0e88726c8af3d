// Google Benchmark figures of the DVB subtitle decoder on the display sets
// of a real subtitle stream and of live subtitles.
#pragma once

#include <string>

namespace kelvane::bench {

struct DecoderFigures {
    double pagesPerSecond = 0;      // display sets that draw text, one after another
    double inOrderPerSecond = 0;    // every display set in stream order: a page, its clear, ...
    double liveWordsPerSecond = 0;  // live subtitles, one word more in each display set
    double hdPagesPerSecond = 0;    // 1920 x 1080 pages of two text rows and their clears
};

// Runs DecodePesData on the subtitle display sets of PID 0x103 of source
// (composition page 1, ancillary page 338) and on live subtitles sent word
// by word; the median of five repetitions.
DecoderFigures RunDecoderBenchmarks(const std::string& source);

// The same display sets of one kind ("page", "in_order", "live_words",
// "hd_pages") decoded calls times in each of batches batches; prints the
// lowest and the median processor time of this thread per call (a loaded
// machine stretches wall times, and steals less from the lowest batch).
// With one batch it is a fixed piece of work for an instruction count
// (valgrind --tool=callgrind). Returns 2 for an unknown kind.
int RunDecoderLoop(const std::string& kind, int calls, int batches, const std::string& source);

}  // namespace kelvane::bench
