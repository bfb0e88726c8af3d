// `kelvane info` on a recording whose PAT lists program 1 and that also
// carries the PMT of program 2 on a PID the PAT does not name: program 2 is
// shown apart, with its streams, in text and JSON; with a bad CRC_32 it is
// not; the fixtures show none.
#include "program_runner.h"
#include "temp_directory.h"

#include "support/ts_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kelvane::cli::testing {
namespace {

using kelvane::test::Bytes;
using nlohmann::json;

std::string Recording(bool goodCrc, const std::string& path) {
    using namespace kelvane::test;
    TsWriter ts;
    Bytes program2 = PmtSection(2, 0x201, {{0x06, 0x202, SubtitlingDescriptor({{"fra", 0x10, 1, 1}})}});
    if (!goodCrc) program2[14] ^= 0x01;
    for (int repeat = 0; repeat < 3; ++repeat) {
        ts.Section(0, PatSection(1, {{1, 0x100}}));
        ts.Section(0x100, PmtSection(1, 0x1FF, {{0x06, 0x102, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
        ts.Section(0x200, program2);
        ts.Null(20);  // enough packets to be recognised as a transport stream
    }
    EXPECT_TRUE(ts.WriteFile(path));
    return path;
}

TEST(NotInPatProgram, InfoShowsTheProgram) {
    TempDirectory dir;
    const std::string file = Recording(true, dir / "rec.ts");
    ProgramRun text = RunKelvane({"info", file});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Program 1, PMT PID 0x0100\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nPrograms the PAT does not list:\nProgram 2, PMT PID 0x0200, PCR PID 0x0201\n"
                            "  PID 0x0202  DVB subtitles [fra]\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("      subtitles fra, type 0x10"), std::string::npos) << text.out;

    ProgramRun json_run = RunKelvane({"info", "--json", file});
    ASSERT_EQ(json_run.exitCode, 0) << json_run.err;
    const json report = json::parse(json_run.out);
    ASSERT_EQ(report["programs"].size(), 1u);
    ASSERT_EQ(report["programs_not_in_pat"].size(), 1u);
    const json& program = report["programs_not_in_pat"][0];
    EXPECT_EQ(program["program_number"], 2);
    EXPECT_EQ(program["pmt_pid"], 0x200);
    EXPECT_EQ(program["pcr_pid"], 0x201);
    EXPECT_EQ(program["streams_in_pmt"], 1);
    ASSERT_EQ(program["streams"].size(), 1u);
    EXPECT_EQ(program["streams"][0]["pid"], 0x202);
    EXPECT_EQ(program["streams"][0]["stream_type"], 6);
    EXPECT_EQ(program["streams"][0]["type"], "DVB subtitles");
    EXPECT_EQ(program["streams"][0]["subtitling"][0]["language"], "fra");
    EXPECT_EQ(program["streams"][0]["subtitling"][0]["composition_page_id"], 1);
}

TEST(NotInPatProgram, NoneWithABadCrcNorOnTheFixtures) {
    TempDirectory dir;
    const std::string damaged = Recording(false, dir / "rec.ts");
    for (const std::string& file : {damaged, Fixture("h264_mp2_ac3_dvbsub.ts"), Fixture("mpeg2_ac3desc_2subs.ts"),
                                    Fixture("teletext/ttx_eng_888.ts")}) {
        SCOPED_TRACE(file);
        ProgramRun text = RunKelvane({"info", file});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_EQ(text.out.find("Programs the PAT does not list"), std::string::npos) << text.out;
        ProgramRun json_run = RunKelvane({"info", "--json", file});
        ASSERT_EQ(json_run.exitCode, 0) << json_run.err;
        EXPECT_FALSE(json::parse(json_run.out).contains("programs_not_in_pat"));
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
