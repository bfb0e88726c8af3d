// What the index's times count from: the recording's timeline whatever the
// formats, the program's start when asked for, and the delay.
#include "program/program_runner.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace kelvane::cli::testing {
namespace {

TEST(TimeOrigin, IndexTimesFollowTheOriginAndTheDelay) {
    // In this file the scan's program start (the MPEG-2 video's 129600) lies
    // 1920 ticks after the recording's start (the LATM audio's 127680).
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* origin;
        int64_t shiftMs;  // start_ms - timeline_start_ms
    };
    const Case cases[] = {
        {"png alone counts on the timeline", {}, "timeline", 0},
        {"sup counts on the timeline", {"--format", "sup,png"}, "timeline", 0},
        {"asked for", {"--time-origin", "timeline"}, "timeline", 0},
        {"program asked for with png", {"--time-origin", "program"}, "program", -21},
        {"program asked for with sup", {"--format", "sup", "--time-origin", "program"}, "program", -21},
        {"a delay moves every time", {"--format", "bdn", "--delay", "250"}, "timeline", 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        std::vector<std::string> arguments = {"extract", Fixture("mpeg2_latm_dvbsub_192.ts"), "-o", dir.Path().string(),
                                              "--quiet"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = RunKelvane(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::ifstream file(dir / "mpeg2_latm_dvbsub_192.json");
        const nlohmann::json index = nlohmann::json::parse(file);
        EXPECT_EQ(index["time_origin"], c.origin);
        ASSERT_GE(index["pages"].size(), 2u);
        for (const nlohmann::json& page : index["pages"]) {
            EXPECT_EQ(page["start_ms"].get<int64_t>() - page["timeline_start_ms"].get<int64_t>(), c.shiftMs);
            EXPECT_EQ(page["timeline_start_ms"].get<int64_t>(), (page["pts"].get<int64_t>() - 127680) / 90);
        }
    }
}

TEST(TimeOrigin, TimesBeforeZeroBecomeZero) {
    TempDirectory dir;
    const ProgramRun run = RunKelvane(
        {"extract", Fixture("h264_mp2_ac3_dvbsub.ts"), "-o", dir.Path().string(), "--quiet", "--delay", "-1000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(dir / "h264_mp2_ac3_dvbsub.json");
    const nlohmann::json pages = nlohmann::json::parse(file)["pages"];
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0]["start_ms"], 0);  // 10 ms - 1000 ms
    EXPECT_EQ(pages[0]["end_ms"], 610);  // 1610 ms - 1000 ms
    EXPECT_EQ(pages[1]["start_ms"], 1010);
}

}  // namespace
}  // namespace kelvane::cli::testing
