#include "input/stream_kind.h"
#include "library_reference.h"
#include "png_reader.h"
#include "program_runner.h"
#include "recording_index.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct ExpectedPage {
    int64_t start = 0;
    int64_t end = 0;
    int timeOut = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    const ReferenceDisplaySet* set = nullptr;
};

std::vector<uint16_t> SubtitlePids(const Catalogue& catalogue) {
    std::vector<uint16_t> pids;
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            if (ClassifyStream(stream) == StreamKind::DvbSubtitles) pids.push_back(stream.pid);
    return pids;
}

// The pages of one stream: each shown display set, ended by the stream's
// next display set or by its page time-out, whichever comes first.
std::vector<ExpectedPage> ExpectedPages(const std::vector<ReferenceDisplaySet>& sets, uint32_t pid) {
    std::vector<ExpectedPage> pages;
    bool open = false;
    for (const ReferenceDisplaySet& set : sets) {
        if (set.pid != pid) continue;
        if (open && set.timeMs < pages.back().end) pages.back().end = set.timeMs;
        open = false;
        int32_t left = set.width, right = -1, top = set.height, bottom = -1;
        for (int32_t y = 0; y < set.height; ++y) {
            for (int32_t x = 0; x < set.width; ++x) {
                if ((set.pixels[size_t(y) * set.width + x] >> 24) == 0) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        if (set.cleared || right < 0) continue;
        ExpectedPage page;
        page.start = set.timeMs;
        page.timeOut = set.pageTimeOut;
        page.end = set.timeMs + int64_t{set.pageTimeOut} * 1000;
        page.x = left, page.y = top, page.width = right - left + 1, page.height = bottom - top + 1;
        page.set = &set;
        pages.push_back(page);
        open = true;
    }
    return pages;
}

// The start of the names of the fixture's stream: its stem and language.
std::string StreamName(const std::string& fixture, uint16_t pid) {
    const std::string stem = fs::path(fixture).stem().string();
    const bool english = stem == "h264_mp2_ac3_dvbsub" || (stem == "mpeg2_ac3desc_2subs" && pid == 0x102);
    return stem + (english ? ".eng" : ".fra");
}

void ExpectImageIsTheLibrarysBitmap(const std::string& path, const ExpectedPage& page) {
    RgbaImage image = ReadPng(path);
    ASSERT_TRUE(image.ok) << path;
    ASSERT_EQ(image.width, uint32_t(page.width)) << path;
    ASSERT_EQ(image.height, uint32_t(page.height)) << path;
    size_t mismatches = 0;
    for (int32_t y = 0; y < page.height; ++y) {
        for (int32_t x = 0; x < page.width; ++x) {
            uint32_t pixel = page.set->pixels[size_t(page.y + y) * page.set->width + size_t(page.x + x)];
            uint8_t alpha = uint8_t(pixel >> 24);
            uint8_t expected[4] = {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), alpha};
            if (alpha == 0) expected[0] = expected[1] = expected[2] = 0;
            const uint8_t* actual = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            mismatches += !std::equal(expected, expected + 4, actual);
        }
    }
    EXPECT_EQ(mismatches, 0u) << path;
}

size_t CountPngFiles(const fs::path& dir) {
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        count += entry.path().extension() == ".png";
    return count;
}

TEST(ExtractProgramTest, WritesEveryShownPageAsTheLibraryDecodedIt) {
    const char* const fixtures[] = {
        "h264_mp2_ac3_dvbsub.ts",   "mpeg2_ac3desc_2subs.ts",   "mpeg2_latm_dvbsub_192.ts",
        "mpeg2_latm_dvbsub_204.ts", "mpeg2_latm_dvbsub_208.ts",
    };
    for (const char* name : fixtures) {
        TempDirectory dir;
        // The library's page times count from the program's start.
        ProgramRun run =
            RunKelvane({"extract", Fixture(name), "-o", dir / "out", "--quiet", "--time-origin", "program"});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_EQ(run.out, "") << name;

        Catalogue catalogue = ReferenceCatalogue(Fixture(name));
        std::vector<uint16_t> pids = SubtitlePids(catalogue);
        std::vector<ReferenceDisplaySet> sets = ReferenceDisplaySets(Fixture(name), pids);
        const std::string stem = fs::path(name).stem().string();
        const json index = ReadIndex(dir / ("out/" + stem + ".json"));
        ASSERT_TRUE(index.is_object()) << name;
        EXPECT_EQ(index["streams"].size(), pids.size()) << name;
        size_t totalPages = 0;
        for (uint16_t pid : pids) {
            std::vector<ExpectedPage> expected = ExpectedPages(sets, pid);
            totalPages += expected.size();
            const json pages = StreamPages(index, pid);
            const json entry = StreamEntry(index, pid);
            ASSERT_TRUE(entry.is_object()) << name << " PID " << pid;
            EXPECT_EQ(entry["name"], StreamName(name, pid));
            EXPECT_EQ(entry["pages"], expected.size());
            ASSERT_EQ(pages.size(), expected.size()) << name << " PID " << pid;
            json files = json::array();
            for (size_t i = 0; i < expected.size(); ++i) {
                const json& page = pages[i];
                const ExpectedPage& want = expected[i];
                std::string at = std::string(name) + " page " + std::to_string(i + 1);
                EXPECT_EQ(page["number"], i + 1) << at;
                EXPECT_EQ(page["pid"], pid) << at;
                EXPECT_EQ(page["start_ms"], want.start) << at;
                EXPECT_EQ(page["end_ms"], want.end) << at;
                EXPECT_EQ(page["page_time_out"], want.timeOut) << at;
                EXPECT_EQ(page["x"], want.x) << at;
                EXPECT_EQ(page["y"], want.y) << at;
                EXPECT_EQ(page["width"], want.width) << at;
                EXPECT_EQ(page["height"], want.height) << at;
                ExpectImageIsTheLibrarysBitmap(dir / ("out/" + page["file"].get<std::string>()), want);
                files.push_back(page["file"]);
            }
            // The stream's files are its page images.
            EXPECT_EQ(entry["files"], files) << name << " PID " << pid;
        }
        std::ifstream csv(dir / ("out/" + stem + ".csv"));
        size_t lines = 0;
        for (std::string line; std::getline(csv, line);) ++lines;
        EXPECT_EQ(lines, totalPages + 1) << name;
        EXPECT_EQ(CountPngFiles(dir / "out"), totalPages) << name;
        EXPECT_GT(totalPages, 0u) << name;
        EXPECT_TRUE(fs::exists(dir / ("out/" + fs::path(name).stem().string() + ".html"))) << name;
    }
}

// The fixture's pages follow each other every 2 s; each is shown for 1.6 s and
// then cleared by an empty page (tests/data/README.md).
TEST(ExtractProgramTest, SampleGivesThreePagesTwoSecondsApart) {
    TempDirectory dir;
    ProgramRun run = RunKelvane({"extract", Fixture("h264_mp2_ac3_dvbsub.ts"), "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "PID 0x0103 [eng] Channel One: 3 pages\n  " + (dir / "out/h264_mp2_ac3_dvbsub.eng/0001.png") +
                           " ... " + (dir / "out/h264_mp2_ac3_dvbsub.eng/0003.png") +
                           " (3 images)\nContact sheet: " + (dir / "out/h264_mp2_ac3_dvbsub.html") +
                           "\nIndex: " + (dir / "out/h264_mp2_ac3_dvbsub.json") + ", " +
                           (dir / "out/h264_mp2_ac3_dvbsub.csv") + "\n");
    json pages = ReadIndex(dir / "out/h264_mp2_ac3_dvbsub.json")["pages"];
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pages[i]["start_ms"].get<int64_t>() - pages[0]["start_ms"].get<int64_t>(), int64_t(i) * 2000);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(pages[i]["end_ms"].get<int64_t>() - pages[i]["start_ms"].get<int64_t>(), 1600);

    std::ifstream sheetFile(dir / "out/h264_mp2_ac3_dvbsub.html");
    std::string sheet((std::istreambuf_iterator<char>(sheetFile)), std::istreambuf_iterator<char>());
    for (const json& page : pages)
        EXPECT_NE(sheet.find("<img src=\"" + page["file"].get<std::string>() + "\""), std::string::npos);
}

TEST(ExtractProgramTest, ChoosesStreamsByPidAndLanguage) {
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> streams;  // as the index names them
    } cases[] = {
        {{}, {"mpeg2_ac3desc_2subs.eng", "mpeg2_ac3desc_2subs.fra"}},
        {{"-p", "0x103"}, {"mpeg2_ac3desc_2subs.fra"}},
        {{"-p", "258"}, {"mpeg2_ac3desc_2subs.eng"}},
        {{"-l", "fra"}, {"mpeg2_ac3desc_2subs.fra"}},
        {{"-l", "FRA"}, {"mpeg2_ac3desc_2subs.fra"}},
        {{"-l", "fre"}, {"mpeg2_ac3desc_2subs.fra"}},
        {{"-p", "0x102", "-p", "0x103", "-l", "eng"}, {"mpeg2_ac3desc_2subs.eng"}},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        std::vector<std::string> arguments = {"extract", Fixture("mpeg2_ac3desc_2subs.ts"), "-o", dir / "out",
                                              "--quiet"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ProgramRun run = RunKelvane(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> indexes, streams;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "out"))
            if (entry.path().extension() == ".json") indexes.push_back(entry.path().filename().string());
        EXPECT_EQ(indexes, std::vector<std::string>{"mpeg2_ac3desc_2subs.json"});
        const json index = ReadIndex(dir / "out/mpeg2_ac3desc_2subs.json");
        for (const json& entry : index["streams"]) streams.push_back(entry["name"]);
        std::sort(streams.begin(), streams.end());
        EXPECT_EQ(streams, c.streams);
    }
}

TEST(ExtractProgramTest, GreyscalePagesHaveNoColour) {
    TempDirectory dir;
    ProgramRun run =
        RunKelvane({"extract", Fixture("mpeg2_latm_dvbsub_204.ts"), "-o", dir / "out", "--greyscale", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    size_t images = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir / "out")) {
        if (entry.path().extension() != ".png") continue;
        ++images;
        RgbaImage image = ReadPng(entry.path().string());
        ASSERT_TRUE(image.ok);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            ASSERT_EQ(image.rgba[i], image.rgba[i + 1]) << entry.path();
            ASSERT_EQ(image.rgba[i], image.rgba[i + 2]) << entry.path();
        }
    }
    EXPECT_GT(images, 0u);
}

}  // namespace
}  // namespace kelvane::cli::testing
