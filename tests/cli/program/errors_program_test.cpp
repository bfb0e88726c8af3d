#include "program_runner.h"
#include "support/ts_writer.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;

const char kSample[] = "h264_mp2_ac3_dvbsub.ts";

// A recording whose only subtitles are teletext: PID 0x0104 lists the
// initial page 100 and the subtitle page 888; nulls fill the scan's first
// chunk.
void WriteTeletextOnlyRecording(const std::string& path) {
    using namespace kelvane::test;
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, 0x100}}));
    ts.Section(
        0x0100,
        PmtSection(1, 0x104, {{0x06, 0x104, TeletextDescriptor({{"deu", 0x01, 1, 0x00}, {"deu", 0x02, 0, 0x88}})}}));
    ts.Null(1100);
    ASSERT_TRUE(ts.WriteFile(path));
}

// Failures exit 1, a run with nothing to write 3; either is one line.
TEST(ErrorsProgramTest, FailuresAreOneLineOnStderrAndANonZeroExit) {
    TempDirectory dir;
    std::ofstream(dir / "notes.txt") << std::string(4000, 'x');
    std::ofstream(dir / "file") << "x";
    WriteTeletextOnlyRecording(dir / "teletext.ts");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
        int exitCode = 1;
    } cases[] = {
        {{"info", dir / "missing.ts"}, "cannot open " + (dir / "missing.ts") + ": No such file or directory"},
        {{"info", dir.Path().string()}, "cannot open " + dir.Path().string() + ": Is a directory"},
        {{"info", dir / "notes.txt"}, (dir / "notes.txt") + ": not an MPEG transport stream"},
        {{"extract", dir / "notes.txt", "-o", dir / "out"}, (dir / "notes.txt") + ": not an MPEG transport stream"},
        {{"extract", Fixture(kSample), "-p", "0x100", "-o", dir / "out"},
         "PID 0x0100 (256) is not a DVB subtitle stream"},
        {{"extract", Fixture(kSample), "-p", "4000", "-o", dir / "out"},
         "PID 0x0FA0 (4000) is not a DVB subtitle stream"},
        {{"extract", Fixture(kSample), "-l", "deu", "-o", dir / "out"},
         "nothing to write: no chosen DVB subtitle stream is in the language \"deu\" (the file's DVB subtitle "
         "streams: PID 0x0103 eng)",
         3},
        {{"extract", Fixture("mpeg2_ac3desc_2subs.ts"), "-l", "ger,ita", "-o", dir / "out"},
         "nothing to write: no chosen DVB subtitle stream is in the language \"ger, ita\" (the file's DVB "
         "subtitle streams: PID 0x0102 eng, PID 0x0103 fra)",
         3},
        {{"extract", Fixture(kSample), "--program", "Channel Two", "-o", dir / "out"},
         "nothing to write: the recording has no program \"Channel Two\" (its programs: 1 \"Channel One\")",
         3},
        {{"extract", Fixture("mpeg2_ac3desc_2subs.ts"), "-p", "0x102", "--program", "1", "-l", "fra", "-o",
          dir / "out"},
         "nothing to write: no chosen DVB subtitle stream is in the language \"fra\" in program 1 (the file's DVB "
         "subtitle streams: PID 0x0102 eng, PID 0x0103 fra)",
         3},
        {{"extract", dir / "teletext.ts", "-o", dir / "out"},
         "nothing to write: the file has no DVB subtitle streams; its subtitles are teletext (PID 0x0104 page 888 "
         "deu); extract them with --teletext",
         3},
        {{"extract", Fixture(kSample), "-o", dir / "file"},
         "the output directory " + (dir / "file") + " is not a directory"},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunKelvane(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(run.err, "kelvane: error: " + c.message + "\n");
        EXPECT_EQ(run.out, "") << c.message;
    }
    EXPECT_FALSE(fs::exists(dir / "out")) << "a failed run made its output directory";
}

TEST(ErrorsProgramTest, AnOutputDirectoryBelowAFileCannotBeCreated) {
    TempDirectory dir;
    std::ofstream(dir / "file") << "x";
    ProgramRun run = RunKelvane({"extract", Fixture(kSample), "-o", dir / "file/out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("kelvane: error: cannot create the output directory " + (dir / "file/out") + ": ", 0), 0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

std::string Content(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample's one stream, PID 0x0103 in English, has three pages: the run
// writes h264_mp2_ac3_dvbsub.eng/0001.png to 0003.png, the recording's
// index h264_mp2_ac3_dvbsub.json and .csv and h264_mp2_ac3_dvbsub.html.
TEST(ErrorsProgramTest, ExistingFilesTheRunWritesAreNamedAndKeptUnlessForced) {
    const struct {
        std::vector<std::string> existing;
        std::string named;  // "": the run goes ahead
    } cases[] = {
        {{"h264_mp2_ac3_dvbsub.eng/0009.png", "h264_mp2_ac3_dvbsub.json"}, "h264_mp2_ac3_dvbsub.json"},
        {{"h264_mp2_ac3_dvbsub.csv"}, "h264_mp2_ac3_dvbsub.csv"},
        {{"h264_mp2_ac3_dvbsub.eng/0009.png", "h264_mp2_ac3_dvbsub.html"}, "h264_mp2_ac3_dvbsub.html"},
        {{"h264_mp2_ac3_dvbsub.eng/0009.png", "h264_mp2_ac3_dvbsub.eng/0002.png"}, "h264_mp2_ac3_dvbsub.eng/0002.png"},
        {{"h264_mp2_ac3_dvbsub.eng/0009.png", "h264_mp2_ac3_dvbsub.eng.json", "other.json"}, ""},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        std::string out = dir / "out";
        fs::create_directories(out + "/h264_mp2_ac3_dvbsub.eng");
        for (const std::string& name : c.existing) std::ofstream(out + "/" + name) << "mine";

        ProgramRun run = RunKelvane({"extract", Fixture(kSample), "-o", out, "--quiet"});
        if (c.named.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
        } else {
            EXPECT_EQ(run.exitCode, 1) << c.named;
            EXPECT_EQ(run.err, "kelvane: error: " + out + "/" + c.named + " exists (use --force to overwrite)\n");
        }
        for (const std::string& name : c.existing) EXPECT_EQ(Content(out + "/" + name), "mine") << name;
    }
}

TEST(ErrorsProgramTest, ForceOverwritesTheFilesTheRunWrites) {
    TempDirectory dir;
    std::string out = dir / "out";
    ASSERT_EQ(RunKelvane({"extract", Fixture(kSample), "-o", out, "--quiet"}).exitCode, 0);
    std::ofstream(out + "/h264_mp2_ac3_dvbsub.eng/0001.png", std::ios::trunc) << "mine";
    ASSERT_EQ(RunKelvane({"extract", Fixture(kSample), "-o", out, "--quiet"}).exitCode, 1);

    ProgramRun forced = RunKelvane({"extract", Fixture(kSample), "-o", out, "--force", "--quiet"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_GT(fs::file_size(out + "/h264_mp2_ac3_dvbsub.eng/0001.png"), 100u);
}

// Every usage error exits 2 with the prefix of the command's errors, the
// parser's own and the checks made after it alike.
TEST(ErrorsProgramTest, UsageErrorsExitTwoWithTheParsersMessage) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "A subcommand is required"},
        {{"info"}, "FILE is required"},
        {{"extract", "-f", "sup"}, "FILE is required"},
        {{"extract", Fixture(kSample), "--bogus"}, "The following argument was not expected: --bogus"},
        {{"frobnicate"}, "A subcommand is required"},
        {{"extract", Fixture(kSample), "-o"}, "--output: 1 required TEXT missing"},
        {{"extract", Fixture(kSample), "-p", "0x103", "-p", "0x2000"},
         "--pid: invalid PID \"0x2000\" (a number from 0 to 8191, or 0x0 to 0x1FFF)"},
        {{"extract", Fixture(kSample), "-p", "0x103,9000"},
         "--pid: invalid PID \"9000\" (a number from 0 to 8191, or 0x0 to 0x1FFF)"},
        {{"extract", Fixture(kSample), "--teletext-page", "999"},
         "--teletext-page: invalid teletext page \"999\" (three digits: the magazine 1 to 8, then the page 00 to "
         "FF, as 888)"},
        {{"extract", Fixture(kSample), "--teletext-page", "88"},
         "--teletext-page: invalid teletext page \"88\" (three digits: the magazine 1 to 8, then the page 00 to "
         "FF, as 888)"},
        {{"extract", Fixture(kSample), "--delay", "1.5"},
         "--delay: invalid delay \"1.5\" (milliseconds as 250 or -200ms, or seconds as 1.5s)"},
        {{"extract", Fixture(kSample), "--delay", "2h"},
         "--delay: invalid delay \"2h\" (milliseconds as 250 or -200ms, or seconds as 1.5s)"},
        {{"extract", Fixture(kSample), "-f", "sup", "--ocr-lang", "eng"},
         "--ocr-lang sets how the text of DVB pages is read, which only -f srt and -f vtt write; add -f srt or -f "
         "vtt, or leave it out"},
        {{"extract", Fixture(kSample), "--live-cues", "growing"},
         "--live-cues sets how the text of DVB pages is read, which only -f srt and -f vtt write; add -f srt or -f "
         "vtt, or leave it out"},
        {{"extract", Fixture(kSample), "-f", "gif"}, "--format: gif not in {"},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunKelvane(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err.rfind("kelvane: error: " + c.message, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Run with --help for more information.\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
    }
}

TEST(ErrorsProgramTest, HelpAndVersionSucceedAndNameTheProgramWithoutItsPath) {
    ProgramRun help = RunKelvane({"extract", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: kelvane extract [OPTIONS] [FILE...]"), std::string::npos) << help.out;
    ProgramRun version = RunKelvane({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("kelvane ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace kelvane::cli::testing
