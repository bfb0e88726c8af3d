// `kelvane extract` and `kelvane info` on several recordings in one run: the
// files named and those of --from-list, each recording with its own outputs,
// a recording that fails leaving the others to run, one exit code.
#include "program_runner.h"
#include "srt_text.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;

// The files of `dir` whose names end with `extension`.
std::vector<fs::path> FilesEndingIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

// Two recordings whose streams have other PIDs, a missing one and one that
// is no transport stream, in one output directory.
struct Recordings {
    TempDirectory dir;
    std::string first = Fixture("h264_mp2_ac3_dvbsub.ts");
    std::string missing = dir / "missing.ts";
    std::string notTs = dir / "notes.ts";
    std::string second = Fixture("mpeg2_latm_dvbsub_192.ts");

    Recordings() { std::ofstream(notTs) << "not a transport stream\n"; }
    std::vector<std::string> All() const { return {first, missing, notTs, second}; }
};

void ExpectTheTwoWritten(const fs::path& out) {
    EXPECT_EQ(FilesEndingIn(out, ".sup").size(), 2u);
    const std::vector<fs::path> indexes = FilesEndingIn(out, ".json");
    ASSERT_EQ(indexes.size(), 2u);
    for (const fs::path& index : indexes) {
        EXPECT_EQ(nlohmann::json::parse(ReadTextFile(index.string()))["complete"], true) << index;
    }
}

TEST(SeveralRecordingsProgramTest, EachRecordingRunsAndTheWorstCodeIsTheRunsCode) {
    Recordings recordings;
    const fs::path out = recordings.dir.Path() / "out";
    std::vector<std::string> arguments = {"extract", "-f", "sup", "-o", out.string()};
    for (const std::string& file : recordings.All()) arguments.push_back(file);
    const ProgramRun run = RunKelvane(arguments);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    ExpectTheTwoWritten(out);
    EXPECT_NE(run.err.find("kelvane: error: cannot open " + recordings.missing + ": No such file or directory\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("kelvane: error: " + recordings.notTs + ": not an MPEG transport stream\n"),
              std::string::npos)
        << run.err;
    const std::string summary = recordings.first + ": done\n" + recordings.missing + ": failed: cannot open " +
                                recordings.missing + ": No such file or directory\n" + recordings.notTs +
                                ": failed: " + recordings.notTs + ": not an MPEG transport stream\n" +
                                recordings.second + ": done\n";
    ASSERT_GE(run.out.size(), summary.size());
    EXPECT_EQ(run.out.substr(run.out.size() - summary.size()), summary) << run.out;

    // All whole: the worst is done.
    const ProgramRun whole = RunKelvane(
        {"extract", "--quiet", "--force", "-f", "sup", "-o", out.string(), recordings.first, recordings.second});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.out, "");
}

// --from-list: a file of paths, or standard input with "-", after the files
// named.
TEST(SeveralRecordingsProgramTest, TheRecordingsOfAList) {
    Recordings recordings;
    const std::string list = recordings.dir / "list.txt";
    std::ofstream(list) << recordings.missing << "\r\n\n" << recordings.notTs << "\n" << recordings.second << "\n";
    for (const bool standardInput : {false, true}) {
        SCOPED_TRACE(standardInput ? "stdin" : "file");
        const fs::path out = recordings.dir.Path() / (standardInput ? "stdin" : "file");
        const std::string command = std::string("'") + KELVANE_CLI_PATH + "' extract --quiet -f sup -o '" +
                                    out.string() + "' '" + recordings.first + "' --from-list " +
                                    (standardInput ? "- < '" + list + "'" : "'" + list + "'") + " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        ExpectTheTwoWritten(out);
    }
    const ProgramRun unreadable = RunKelvane({"extract", "--from-list", recordings.missing});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err,
              "kelvane: error: cannot read the list " + recordings.missing + ": No such file or directory\n");
    const std::string empty = recordings.dir / "empty.txt";
    std::ofstream(empty) << "\n";
    const ProgramRun none = RunKelvane({"extract", "-f", "sup", "--from-list", empty});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "kelvane: error: the list " + empty + " names no recording\n");
}

TEST(SeveralRecordingsProgramTest, InfoOnSeveralRecordings) {
    Recordings recordings;
    const ProgramRun json = RunKelvane({"info", "--json", recordings.first, recordings.notTs, recordings.second});
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json reports = nlohmann::json::parse(json.out);
    ASSERT_TRUE(reports.is_array());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["file"], recordings.first);
    EXPECT_EQ(reports[1]["file"], recordings.second);
    EXPECT_EQ(json.err, "kelvane: error: " + recordings.notTs + ": not an MPEG transport stream\n");

    const ProgramRun text = RunKelvane({"info", recordings.first, recordings.second});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const ProgramRun first = RunKelvane({"info", recordings.first});
    const ProgramRun second = RunKelvane({"info", recordings.second});
    EXPECT_EQ(text.out, first.out + "\n" + second.out);
}

}  // namespace
}  // namespace kelvane::cli::testing
