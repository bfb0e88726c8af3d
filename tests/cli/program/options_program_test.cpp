// The options of `kelvane extract` that choose streams and shift times, how
// they compose, exit 3 for a run with nothing to write, and the summary
// that names every file.
#include "program_runner.h"
#include "recording_index.h"
#include "temp_directory.h"

#include "support/ts_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;

// The fixture's DVB subtitle streams: PID 0x0102 eng and 0x0103 fra, both of
// program 1, service "Channel Two".
const char kTwoStreams[] = "mpeg2_ac3desc_2subs.ts";

std::vector<std::string> Arguments(std::vector<std::string> more, const std::string& file, const std::string& out) {
    std::vector<std::string> arguments = {"extract", file, "-o", out, "-f", "sup"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The streams a run wrote, by the names its indexes give them.
std::set<std::string> IndexedStreams(const std::string& out) {
    std::set<std::string> streams;
    if (!fs::exists(out)) return streams;
    for (const auto& entry : fs::directory_iterator(out)) {
        if (entry.path().extension() != ".json") continue;
        const nlohmann::json index = ReadIndex(entry.path().string());
        for (const nlohmann::json& stream : index["streams"]) streams.insert(stream["name"]);
    }
    return streams;
}

TEST(OptionsProgramTest, ListsAndRepeatsChooseTheStreams) {
    const struct {
        std::vector<std::string> options;
        std::set<std::string> streams;
    } cases[] = {
        {{"-p", "0x102,0x103"}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
        {{"-p", "0x102", "-p", "259"}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
        {{"-p", "0x103,0x103"}, {"mpeg2_ac3desc_2subs.fra"}},
        {{"-l", "fra"}, {"mpeg2_ac3desc_2subs.fra"}},
        {{"-l", "fre,eng"}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
        {{"-l", "fra", "-l", "eng"}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
        {{"-p", "0x102,0x103", "-l", "eng"}, {"mpeg2_ac3desc_2subs.eng"}},
        {{"--program", "1"}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
        {{"--program", "0x0001", "-l", "fra"}, {"mpeg2_ac3desc_2subs.fra"}},
        {{"--program", "channel two"}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
        {{"--no-sdh"}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        const ProgramRun run = RunKelvane(Arguments(c.options, Fixture(kTwoStreams), dir / "out"));
        std::string name;
        for (const std::string& option : c.options) name += option + " ";
        EXPECT_EQ(run.exitCode, 0) << name << run.err;
        EXPECT_EQ(IndexedStreams(dir / "out"), c.streams) << name;
    }
}

// Two DVB subtitle streams (normal and for the hard of hearing) and a
// teletext stream with a normal and a hard-of-hearing subtitle page, in
// programs 1 and 2 named by the SDT; no subtitle data, so every run of it
// has nothing to write.
void WriteSdhRecording(const std::string& path) {
    using namespace kelvane::test;
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, 0x100}, {2, 0x200}}));
    ts.Section(0x0100, PmtSection(1, 0x1FFF,
                                  {{0x06, 0x101, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})},
                                   {0x06, 0x102, SubtitlingDescriptor({{"eng", 0x20, 2, 2}})}}));
    ts.Section(
        0x0200,
        PmtSection(2, 0x1FFF, {{0x06, 0x201, TeletextDescriptor({{"fra", 0x02, 0, 0x88}, {"fra", 0x05, 0, 0x89}})}}));
    ts.Section(0x0011, SdtSection(1, 1,
                                  {{1, ServiceDescriptor(1, TextBytes("P"), TextBytes("Un"))},
                                   {2, ServiceDescriptor(1, TextBytes("P"), TextBytes("Deux"))}}));
    ts.Null(1100);
    ASSERT_TRUE(ts.WriteFile(path));
}

// The summary's stream lines of a run (those that start with "PID ").
std::vector<std::string> StreamLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("PID ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(OptionsProgramTest, NoSdhAndProgramLeaveStreamsAndPagesOut) {
    TempDirectory dir;
    const std::string file = dir / "sdh.ts";
    WriteSdhRecording(file);
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {"PID 0x0101 [eng] Un: 0 pages", "PID 0x0102 [eng] Un: 0 pages"}},
        {{"--no-sdh"}, {"PID 0x0101 [eng] Un: 0 pages"}},
        {{"--teletext"},
         {"PID 0x0101 [eng] Un: 0 pages", "PID 0x0102 [eng] Un: 0 pages", "PID 0x0201 page 888 [fra] Deux: 0 cues",
          "PID 0x0201 page 889 [fra] Deux: 0 cues"}},
        {{"--teletext", "--no-sdh", "--program", "Deux"}, {"PID 0x0201 page 888 [fra] Deux: 0 cues"}},
        {{"-p", "0x201"}, {"PID 0x0201 page 888 [fra] Deux: 0 cues", "PID 0x0201 page 889 [fra] Deux: 0 cues"}},
        {{"-p", "0x201,0x102", "--teletext-page", "889"},
         {"PID 0x0102 [eng] Un: 0 pages", "PID 0x0201 page 889 [fra] Deux: 0 cues"}},
        {{"-p", "0x102,0x201", "-l", "fra"},
         {"PID 0x0201 page 888 [fra] Deux: 0 cues", "PID 0x0201 page 889 [fra] Deux: 0 cues"}},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const std::string& option : c.options) name += option + " ";
        TempDirectory out;
        const ProgramRun run = RunKelvane(Arguments(c.options, file, out / "out"));
        EXPECT_EQ(run.exitCode, 3) << name << run.err;
        EXPECT_EQ(run.err, "kelvane: error: nothing to write: the chosen streams gave no page and no cue\n") << name;
        EXPECT_EQ(StreamLines(run.out), c.lines) << name << run.out;
    }
    const ProgramRun none = RunKelvane(Arguments({"--program", "2"}, file, dir / "none"));
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(none.err.rfind("kelvane: error: nothing to write: no chosen DVB subtitle stream is in program 2 (", 0),
              0u)
        << none.err;
}

// Streams without pages and teletext pages without cues get no file in any
// format: only the recording's index, which lists them with 0 and no files.
TEST(OptionsProgramTest, StreamsWithoutPagesOrCuesGetNoFiles) {
    TempDirectory dir;
    const std::string file = dir / "sdh.ts";
    WriteSdhRecording(file);
    const ProgramRun run =
        RunKelvane({"extract", file, "-o", dir / "out", "-f", "png,sup,bdn,srt,vtt", "--teletext", "--quiet"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    std::set<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "out"))
        written.insert(fs::relative(entry.path(), dir / "out").string());
    EXPECT_EQ(written, (std::set<std::string>{"sdh.json", "sdh.csv", "sdh.html"}));
    std::ifstream in(dir / "out/sdh.json");
    const nlohmann::json index = nlohmann::json::parse(in);
    ASSERT_EQ(index["streams"].size(), 4u);
    for (const nlohmann::json& stream : index["streams"]) {
        EXPECT_EQ(stream.value("pages", stream.value("cues", -1)), 0) << stream.dump();
        EXPECT_EQ(stream["files"], nlohmann::json::array()) << stream.dump();
    }
}

std::vector<int64_t> StartTimes(const std::string& path) {
    std::ifstream in(path);
    const nlohmann::json index = nlohmann::json::parse(in);
    std::vector<int64_t> starts;
    for (const nlohmann::json& page : index["pages"]) starts.push_back(page["start_ms"]);
    return starts;
}

TEST(OptionsProgramTest, DelayTakesMillisecondsAndSeconds) {
    TempDirectory dir;
    ASSERT_EQ(RunKelvane(Arguments({}, Fixture("h264_mp2_ac3_dvbsub.ts"), dir / "base")).exitCode, 0);
    const std::vector<int64_t> base = StartTimes(dir / "base/h264_mp2_ac3_dvbsub.json");
    ASSERT_EQ(base.size(), 3u);
    const struct {
        const char* delay;
        int64_t shift;
    } cases[] = {{"250", 250}, {"1500ms", 1500}, {"1.5s", 1500}, {"+0.04s", 40}, {"-200ms", -200}, {"2s", 2000}};
    for (const auto& c : cases) {
        TempDirectory out;
        const ProgramRun run =
            RunKelvane(Arguments({"--delay=" + std::string(c.delay)}, Fixture("h264_mp2_ac3_dvbsub.ts"), out / "o"));
        ASSERT_EQ(run.exitCode, 0) << c.delay << run.err;
        std::vector<int64_t> expected;
        for (int64_t start : base) expected.push_back(start + c.shift < 0 ? 0 : start + c.shift);
        EXPECT_EQ(StartTimes(out / "o/h264_mp2_ac3_dvbsub.json"), expected) << c.delay;
    }
}

TEST(OptionsProgramTest, AMistypedTeletextPageHasNothingToWrite) {
    TempDirectory dir;
    const std::string file = std::string(KELVANE_FIXTURES_DIR) + "/teletext/ttx_eng_888.ts";
    const ProgramRun typo = RunKelvane({"extract", file, "--teletext-page", "889", "-o", dir / "typo"});
    EXPECT_EQ(typo.exitCode, 3) << typo.err;
    EXPECT_EQ(typo.err, "kelvane: error: nothing to write: the chosen streams gave no page and no cue\n");
    const ProgramRun pid = RunKelvane({"extract", file, "-p", "0x101", "-o", dir / "pid"});
    EXPECT_EQ(pid.exitCode, 0) << pid.err;
    EXPECT_EQ(StreamLines(pid.out), std::vector<std::string>{"PID 0x0101 page 888 [eng]: 15 cues"});
    EXPECT_TRUE(fs::exists(dir / "pid/ttx_eng_888.eng.srt"));
}

// Every file the run leaves is named by the summary, and every name is a file.
TEST(OptionsProgramTest, TheSummaryNamesEveryFileWritten) {
    TempDirectory dir;
    const std::string out = dir / "out";
    const ProgramRun run =
        RunKelvane({"extract", Fixture(kTwoStreams), "-o", out, "-f", "png,sup,bdn", "--teletext-page", "888"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("PID 0x0102 [eng] Channel Two: 3 pages\n"), std::string::npos) << run.out;
    std::set<std::string> named;
    std::istringstream words(run.out);
    for (std::string word; words >> word;) {
        if (word.back() == ',') word.pop_back();
        if (word.rfind(out + "/", 0) == 0) named.insert(word);
    }
    std::set<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file()) written.insert(entry.path().string());
    // Page images are named as a range, the first and the last, and BDN
    // events' images by the XML beside them: a file named in their folder.
    for (const std::string& file : written) {
        const bool image = fs::path(file).extension() == ".png";
        if (image && named.count(file) == 0) {
            const std::string folder = fs::path(file).parent_path().string() + "/";
            const auto inFolder = named.lower_bound(folder);
            EXPECT_TRUE(inFolder != named.end() && inFolder->rfind(folder, 0) == 0) << file;
        } else {
            EXPECT_EQ(named.count(file), 1u) << file << " is not in\n" << run.out;
        }
    }
    for (const std::string& file : named) EXPECT_TRUE(written.count(file) == 1) << file << " was not written";
}

}  // namespace
}  // namespace kelvane::cli::testing
