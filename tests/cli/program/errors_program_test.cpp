#include "program_runner.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;

const char kSample[] = "h264_mp2_ac3_dvbsub.ts";

TEST(ErrorsProgramTest, FailuresAreOneLineOnStderrAndANonZeroExit)
{
    TempDirectory dir;
    std::ofstream(dir / "notes.txt") << std::string(4000, 'x');
    std::ofstream(dir / "file") << "x";
    CopyPackets(Fixture(kSample), dir / "short.ts", 500, [](uint16_t) { return true; });
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"info", dir / "missing.ts"},
         "cannot open " + (dir / "missing.ts") + ": No such file or directory"},
        {{"info", dir.Path().string()}, "cannot open " + dir.Path().string() + ": Is a directory"},
        {{"info", dir / "notes.txt"}, (dir / "notes.txt") + ": not an MPEG transport stream"},
        {{"info", dir / "short.ts"},
         (dir / "short.ts") + ": the file ended or could not be read before the scan's first "
                              "chunk (188,000 bytes of packets) was complete"},
        {{"extract", dir / "notes.txt", "-o", dir / "out"},
         (dir / "notes.txt") + ": not an MPEG transport stream"},
        {{"extract", Fixture(kSample), "-p", "0x100", "-o", dir / "out"},
         "PID 0x0100 (256) is not a DVB subtitle stream"},
        {{"extract", Fixture(kSample), "-p", "4000", "-o", dir / "out"},
         "PID 0x0FA0 (4000) is not a DVB subtitle stream"},
        {{"extract", Fixture(kSample), "-p", "0x2000", "-o", dir / "out"},
         "invalid PID \"0x2000\" (a number from 0 to 8191, or 0x0 to 0x1FFF)"},
        {{"extract", Fixture(kSample), "-l", "deu", "-o", dir / "out"},
         "no chosen DVB subtitle stream is in the language \"deu\""},
        {{"extract", Fixture(kSample), "-o", dir / "file"},
         "the output directory " + (dir / "file") + " is not a directory"},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunKelvane(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_EQ(run.err, "kelvane: error: " + c.message + "\n");
        EXPECT_EQ(run.out, "") << c.message;
    }
    EXPECT_FALSE(fs::exists(dir / "out")) << "a failed run made its output directory";
}

TEST(ErrorsProgramTest, AnOutputDirectoryBelowAFileCannotBeCreated)
{
    TempDirectory dir;
    std::ofstream(dir / "file") << "x";
    ProgramRun run = RunKelvane({"extract", Fixture(kSample), "-o", dir / "file/out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("kelvane: error: cannot create the output directory " +
                                (dir / "file/out") + ": ",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

TEST(ErrorsProgramTest, ExistingFilesAreKeptUnlessForced)
{
    TempDirectory dir;
    std::string out = dir / "out";
    ASSERT_EQ(RunKelvane({"extract", Fixture(kSample), "-o", out, "--quiet"}).exitCode, 0);
    std::ofstream(out + "/pid0103_0001.png", std::ios::trunc) << "mine";

    ProgramRun refused = RunKelvane({"extract", Fixture(kSample), "-o", out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.find("kelvane: error: " + out + "/"), 0u) << refused.err;
    EXPECT_NE(refused.err.find(" exists (use --force to overwrite)\n"), std::string::npos);
    std::ifstream kept(out + "/pid0103_0001.png");
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "mine");

    ProgramRun forced = RunKelvane({"extract", Fixture(kSample), "-o", out, "--force", "--quiet"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_GT(fs::file_size(out + "/pid0103_0001.png"), 100u);
}

TEST(ErrorsProgramTest, UsageErrorsExitNonZero)
{
    EXPECT_NE(RunKelvane({}).exitCode, 0);
    EXPECT_NE(RunKelvane({"info"}).exitCode, 0);
    EXPECT_NE(RunKelvane({"extract", Fixture(kSample), "--bogus"}).exitCode, 0);
    EXPECT_NE(RunKelvane({"frobnicate"}).exitCode, 0);
}

}  // namespace
}  // namespace kelvane::cli::testing
