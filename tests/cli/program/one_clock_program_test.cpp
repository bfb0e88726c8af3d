// Every output of a run counts on one clock, the recording's start: the
// index and the contact sheet of -f png alone give the times that -f png,sup
// and -f png,srt give, and the .srt's cues start and end where the index's
// pages do.
#include "program_runner.h"
#include "srt_text.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

namespace kelvane::cli::testing {
namespace {

using Times = std::vector<std::pair<int64_t, int64_t>>;

Times IndexTimes(const std::string& path) {
    std::ifstream file(path);
    const nlohmann::json index = nlohmann::json::parse(file);
    Times times;
    for (const nlohmann::json& page : index["pages"])
        times.emplace_back(page["start_ms"].get<int64_t>(), page["end_ms"].get<int64_t>());
    return times;
}

Times SrtTimes(const std::string& path) {
    const SrtDocument srt = ReadSrt(ReadTextFile(path));
    EXPECT_TRUE(srt.ok) << path;
    Times times;
    for (const SrtCue& cue : srt.cues) times.emplace_back(cue.startMs, cue.endMs);
    return times;
}

TEST(OneClock, AddingAFormatKeepsEveryTime) {
    // The recording starts with its LATM audio, 21 ms before the program's
    // first time stamp that the scan finds (its MPEG-2 video): the two
    // clocks differ here.
    const std::string recording = Fixture("mpeg2_latm_dvbsub_192.ts");
    const Times expected = {{21, 1620}, {2021, 3620}};
    for (const char* formats : {"png", "png,sup", "png,srt", "srt", "sup,bdn"}) {
        SCOPED_TRACE(formats);
        TempDirectory dir;
        const ProgramRun run = RunKelvane({"extract", recording, "-f", formats, "-o", dir.Path().string(), "--quiet"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(IndexTimes(dir / "mpeg2_latm_dvbsub_192.json"), expected);
        if (std::string(formats).find("png") != std::string::npos) {
            const std::string sheet = ReadTextFile(dir / "mpeg2_latm_dvbsub_192.html");
            EXPECT_NE(sheet.find("0:00:00.021 &ndash; 0:00:01.620"), std::string::npos);
            EXPECT_NE(sheet.find("0:00:02.021 &ndash; 0:00:03.620"), std::string::npos);
        }
        if (std::string(formats).find("srt") != std::string::npos) {
            EXPECT_EQ(SrtTimes(dir / "mpeg2_latm_dvbsub_192.fra.srt"), expected);
        }
    }
}

TEST(OneClock, TheProgramsCountWhenAskedFor) {
    TempDirectory dir;
    const ProgramRun run = RunKelvane({"extract", Fixture("mpeg2_latm_dvbsub_192.ts"), "-f", "png,srt", "-o",
                                       dir.Path().string(), "--quiet", "--time-origin", "program"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Times expected = {{0, 1599}, {2000, 3599}};
    EXPECT_EQ(IndexTimes(dir / "mpeg2_latm_dvbsub_192.json"), expected);
    EXPECT_EQ(SrtTimes(dir / "mpeg2_latm_dvbsub_192.fra.srt"), expected);
}

}  // namespace
}  // namespace kelvane::cli::testing
