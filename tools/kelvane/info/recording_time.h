// When a recording starts and how long it runs, from the clock the scan saw
// (IKelvane4 GetRecordingSpan), as `kelvane info` shows them.
#pragma once

#include <kelvane/kelvane.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kelvane::cli {

struct RecordingTime {
    // Seconds on the 90 kHz clock as transmitted: the earliest PTS (what
    // players and ffprobe take as the start), else the first PCR.
    std::optional<double> start;
    // Seconds from the first to the last PCR of the PCR PID; from the
    // earliest to the latest PTS where no PCR was seen. Absent with fewer
    // than two stamps of the clock taken.
    std::optional<double> duration;
    bool fromPcr = false;  // the duration is the PCR's
    uint16_t pcrPid = 0x1FFF;
};

RecordingTime RecordingTimeOf(const KelvaneRecordingSpan& span);

// "Start 1.400000 s, duration 00:00:07.920 (PCR of PID 0x0100)"; empty when
// the scan saw no time stamp.
std::string RecordingTimeText(const RecordingTime& time);

}  // namespace kelvane::cli
