#include "info/recording_time.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

constexpr uint64_t kWrap = uint64_t{1} << 33;

TEST(RecordingTime, StartFromPtsDurationFromPcr) {
    struct Case {
        const char* name;
        KelvaneRecordingSpan span;
        const char* text;
    };
    // firstPcr, lastPcr, earliestPts, latestPts, pcrPid, pcrFound, ptsFound, reserved
    const Case cases[] = {
        {"PCR and PTS",
         {63000, 775800, 126000, 846000, 0x100, 1, 1, 0},
         "Start 1.400000 s, duration 00:00:07.920 (PCR of PID 0x0100)"},
        {"the PCR across the wrap",
         {kWrap - 90000, 180000, kWrap - 45000, 200000, 0x1E1, 1, 1, 0},
         "Start 95443.217689 s, duration 00:00:03.000 (PCR of PID 0x01E1)"},
        {"no PCR",
         {0, 0, 90000, 90000 * 3725, 0x1FFF, 0, 1, 0},
         "Start 1.000000 s, duration 01:02:04.000 (PTS; no PCR)"},
        {"one PCR, no PTS", {450000, 450000, 0, 0, 0x100, 1, 0, 0}, "Start 5.000000 s"},
        {"nothing", {0, 0, 0, 0, 0x1FFF, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordingTimeText(RecordingTimeOf(c.span)), c.text) << c.name;
}

}  // namespace
}  // namespace kelvane::cli
