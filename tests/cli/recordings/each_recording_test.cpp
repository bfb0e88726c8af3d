#include "cli_error.h"
#include "exit_codes.h"
#include "recordings/each_recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace kelvane::cli {
namespace {

// Interrupted, a wrong command line, a failure (any code not listed too),
// nothing found, done; of two alike the first.
TEST(EachRecordingTest, TheWorseExitCode) {
    const struct {
        int a, b, worse;
    } cases[] = {
        {0, 0, 0},     {0, 3, 3},     {3, 0, 3},     {3, 1, 1}, {1, 3, 1}, {1, 2, 2}, {2, 1, 2},
        {2, 130, 130}, {130, 2, 130}, {130, 1, 130}, {0, 7, 7}, {7, 1, 7}, {1, 7, 1}, {7, 3, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(WorseExit(c.a, c.b), c.worse) << c.a << " and " << c.b;
}

// What a run printed on its two streams.
struct Printed {
    int exit = -1;
    std::string out;
    std::string err;
};

Printed RunOn(const std::vector<std::string>& files, const std::function<int(const std::string&)>& run,
              bool summary = true) {
    char* outText = nullptr;
    char* errText = nullptr;
    size_t outSize = 0, errSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    FILE* err = open_memstream(&errText, &errSize);
    Printed printed;
    printed.exit = RunEachRecording(files, run, nullptr, summary, out, err);
    std::fclose(out);
    std::fclose(err);
    printed.out.assign(outText, outSize);
    printed.err.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return printed;
}

// Each recording runs whatever the others did; the run's code is the worst.
TEST(EachRecordingTest, AFailureDoesNotStopTheOthers) {
    const std::map<std::string, int> codes = {{"a.ts", 0}, {"c.ts", 3}, {"e.ts", 0}, {"f.ts", 0}};
    std::vector<std::string> ran;
    const Printed printed = RunOn({"a.ts", "b.ts", "c.ts", "d.ts", "e.ts", "f.ts"}, [&](const std::string& file) {
        ran.push_back(file);
        if (file == "b.ts") throw CliError("cannot open b.ts: No such file or directory");
        if (file == "d.ts") throw std::runtime_error("PID 0x0100 is not a DVB subtitle stream");
        if (file == "f.ts") throw CliError("no stream in fra", kNothingFoundExit, "nothing to write: ");
        return codes.at(file);
    });
    EXPECT_EQ(ran, (std::vector<std::string>{"a.ts", "b.ts", "c.ts", "d.ts", "e.ts", "f.ts"}));
    EXPECT_EQ(printed.exit, kFailureExit);
    // The message names the recording, which it does not always do itself.
    EXPECT_EQ(printed.err,
              "kelvane: error: cannot open b.ts: No such file or directory\n"
              "kelvane: error: d.ts: PID 0x0100 is not a DVB subtitle stream\n"
              "kelvane: error: f.ts: nothing to write: no stream in fra\n");
    EXPECT_EQ(printed.out,
              "a.ts: done\n"
              "b.ts: failed: cannot open b.ts: No such file or directory\n"
              "c.ts: nothing found\n"
              "d.ts: failed: PID 0x0100 is not a DVB subtitle stream\n"
              "e.ts: done\n"
              "f.ts: nothing found: no stream in fra\n");
}

// One recording prints as the command always did: no summary line, the
// message as it is.
TEST(EachRecordingTest, OneRecordingAsBefore) {
    const Printed failed = RunOn({"a.ts"}, [](const std::string&) -> int { throw CliError("out/x.json exists"); });
    EXPECT_EQ(failed.exit, kFailureExit);
    EXPECT_EQ(failed.err, "kelvane: error: out/x.json exists\n");
    EXPECT_EQ(failed.out, "");
    const Printed done = RunOn({"a.ts"}, [](const std::string&) { return kNothingFoundExit; });
    EXPECT_EQ(done.exit, kNothingFoundExit);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(RunOn(
                  {"a.ts", "b.ts"}, [](const std::string&) { return 0; }, false)
                  .out,
              "");
}

TEST(EachRecordingTest, OutcomeLines) {
    EXPECT_EQ(OutcomeLine({"a.ts", false, 0, ""}), "a.ts: not read (interrupted)\n");
    EXPECT_EQ(OutcomeLine({"a.ts", true, kInterruptedExit, ""}), "a.ts: interrupted\n");
    EXPECT_EQ(OutcomeLine({"a.ts", true, kFailureExit, ""}), "a.ts: failed\n");
}

}  // namespace
}  // namespace kelvane::cli
