/*
 * Derives start and duration in seconds from the raw time stamps of the scan and formats them as
 * one line. The start prefers PTS while the duration prefers PCR, so the two may rest on different
 * stamps.
 */
#include "info/recording_time.h"

#include "text/hex_text.h"

#include <cmath>
#include <cstdio>

namespace kelvane::cli {

namespace {

constexpr uint64_t kClockMask = (uint64_t{1} << 33) - 1;
constexpr double kClockHz = 90000.0;

// "00:00:07.920", hours as many digits as they need.
std::string ClockText(double seconds) {
    // Rounding comes before the split into fields, so 59.9996 s becomes 00:01:00.000 and the
    // seconds never show 60.
    const long long ms = std::llround(seconds * 1000.0);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

}  // namespace

RecordingTime RecordingTimeOf(const KelvaneRecordingSpan& span) {
    RecordingTime time;
    time.pcrPid = static_cast<uint16_t>(span.pcrPid);
    if (span.ptsFound != 0) {
        time.start = static_cast<double>(span.earliestPts & kClockMask) / kClockHz;
    } else if (span.pcrFound != 0) {
        time.start = static_cast<double>(span.firstPcr & kClockMask) / kClockHz;
    }
    // The 33-bit clock may wrap inside the recording: the span is counted modulo 2^33.
    if (span.pcrFound != 0 && span.lastPcr != span.firstPcr) {
        time.fromPcr = true;
        // Across a wrap from 8589934000 to 899408 the masked difference is 900000 ticks, or 10 s.
        // Only spans below 2^33 ticks, about 26.5 hours, can be told apart.
        time.duration = static_cast<double>((span.lastPcr - span.firstPcr) & kClockMask) / kClockHz;
    } else if (span.ptsFound != 0 && span.latestPts != span.earliestPts) {
        // Reached also when the first and last PCR are equal; fromPcr then stays false.
        time.duration = static_cast<double>((span.latestPts - span.earliestPts) & kClockMask) / kClockHz;
    }
    return time;
}

std::string RecordingTimeText(const RecordingTime& time) {
    if (!time.start) return {};
    char start[32];
    std::snprintf(start, sizeof start, "%.6f", *time.start);
    std::string text = std::string("Start ") + start + " s";
    if (time.duration) {
        text += ", duration " + ClockText(*time.duration);
        text += time.fromPcr ? " (PCR of PID " + HexText(time.pcrPid, 4) + ")" : " (PTS; no PCR)";
    }
    return text;
}

}  // namespace kelvane::cli
