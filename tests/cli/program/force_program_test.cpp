// A run with --force after an earlier run of the same recording: the files
// the earlier index lists that the new run does not write again are
// removed, with the folders they leave empty; nothing else is touched.
#include "program_runner.h"
#include "recording_index.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every file and link under `dir` (folders only when empty), relative, '/'.
std::set<std::string> Under(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_directory() && !entry.is_symlink() && !fs::is_empty(entry.path())) continue;
        names.insert(entry.path().lexically_relative(dir).generic_string());
    }
    return names;
}

// What the index says the run wrote: its streams' files, its contact sheet
// and itself.
std::set<std::string> Indexed(const fs::path& out, const std::string& stem) {
    const json index = ReadIndex((out / (stem + ".json")).string());
    std::set<std::string> names = {stem + ".json", stem + ".csv"};
    for (const json& stream : index["streams"])
        for (const json& file : stream["files"]) names.insert(file.get<std::string>());
    if (index["contact_sheet"].is_string()) names.insert(index["contact_sheet"].get<std::string>());
    return names;
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

json Edited(const fs::path& path, const std::function<void(json&)>& edit) {
    json index = ReadIndex(path.string());
    edit(index);
    std::ofstream(path, std::ios::binary) << index.dump(2);
    return index;
}

struct Case {
    const char* what;
    const char* fixture;
    std::vector<std::string> first;   // options of the earlier run
    std::vector<std::string> second;  // of the run with --force
    std::set<std::string> gone;       // files of the earlier run that go
    bool beside = false;              // no -o: the recording's folder
};

TEST(ForceProgramTest, RemovesWhatTheEarlierRunWroteAndThisOneDoesNot) {
    const Case cases[] = {
        {"fewer pages: the earlier run's extra image goes",
         "h264_mp2_ac3_dvbsub.ts",
         {"-f", "png,bdn"},
         // The first page shows only before 0: two pages are left.
         {"-f", "png,bdn", "--delay", "-2500"},
         {"rec.eng/0003.png", "rec.eng.bdn/0003.png"}},
        {"another stream: the other's files and folder go",
         "mpeg2_ac3desc_2subs.ts",
         {"-f", "png,sup", "-p", "0x102"},
         {"-f", "png,sup", "-p", "0x103"},
         {"rec.eng/0001.png", "rec.eng/0002.png", "rec.eng/0003.png", "rec.eng.sup"}},
        {"another format: the images, the BDN folder and the contact sheet go, beside the recording",
         "mpeg2_ac3desc_2subs.ts",
         {"-f", "png,bdn,sup", "-l", "fra"},
         {"-f", "sup", "-l", "fra"},
         {"rec.fra/0001.png", "rec.fra/0002.png", "rec.fra.bdn/rec.fra.xml", "rec.fra.bdn/0001.png",
          "rec.fra.bdn/0002.png", "rec.html"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        const fs::path out = c.beside ? dir.Path() : dir.Path() / "out";
        const std::string recording = dir / "rec.ts";
        fs::copy_file(Fixture(c.fixture), recording);
        const std::vector<std::string> where =
            c.beside ? std::vector<std::string>{} : std::vector<std::string>{"-o", out.string()};
        std::vector<std::string> first = {"extract", recording, "--quiet"};
        first.insert(first.end(), where.begin(), where.end());
        first.insert(first.end(), c.first.begin(), c.first.end());
        ASSERT_EQ(RunKelvane(first).exitCode, 0);
        const std::set<std::string> earlier = Indexed(out, "rec");
        for (const std::string& name : c.gone) ASSERT_TRUE(earlier.count(name)) << name;
        // Files no index lists stay, and so do their folders.
        Write(out / "notes.txt", "mine");
        Write(out / "rec.other/0001.png", "mine");

        std::vector<std::string> second = {"extract", recording, "--force"};
        second.insert(second.end(), where.begin(), where.end());
        second.insert(second.end(), c.second.begin(), c.second.end());
        const ProgramRun run = RunKelvane(second);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("cannot remove"), std::string::npos) << run.err;
        std::set<std::string> expected = Indexed(out, "rec");
        expected.insert({"notes.txt", "rec.other/0001.png"});
        if (c.beside) expected.insert("rec.ts");
        EXPECT_EQ(Under(out), expected);
        for (const std::string& name : c.gone) EXPECT_FALSE(fs::exists(out / name)) << name;
        EXPECT_NE(run.out.find("Removed from the earlier run: " + std::to_string(c.gone.size()) + " file"),
                  std::string::npos)
            << run.out;
    }
}

// Listed names that lead out of the output directory, or through a link,
// are left alone; so is what a listed folder link points to.
TEST(ForceProgramTest, NamesThatLeaveTheDirectoryStay) {
    TempDirectory dir;
    const fs::path out = dir.Path() / "out";
    const std::string recording = dir / "rec.ts";
    fs::copy_file(Fixture("h264_mp2_ac3_dvbsub.ts"), recording);
    ASSERT_EQ(RunKelvane({"extract", recording, "-o", out.string(), "--quiet", "-f", "png"}).exitCode, 0);
    Write(dir.Path() / "outside/victim.png", "mine");
    Write(dir.Path() / "outside/inner/victim.png", "mine");
    fs::create_symlink(dir.Path() / "outside/victim.png", out / "rec.eng/link.png");
    fs::create_symlink(dir.Path() / "outside", out / "rec.linked");
    Edited(out / "rec.json", [&](json& index) {
        json& files = index["streams"][0]["files"];
        files.push_back("../outside/victim.png");
        files.push_back((dir.Path() / "outside/inner/victim.png").string());
        files.push_back("rec.eng/../../outside/victim.png");
        files.push_back("rec.eng/link.png");
        files.push_back("rec.linked/victim.png");
        files.push_back("rec.linked/inner/victim.png");
        files.push_back("rec.ts");
    });
    // -f sup: none of the earlier images is written again.
    const ProgramRun run = RunKelvane({"extract", recording, "-o", out.string(), "--force", "-f", "sup"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Under(dir.Path()),
              (std::set<std::string>{"out/rec.eng.sup", "out/rec.json", "out/rec.csv", "out/rec.eng/link.png",
                                     "out/rec.linked", "outside/victim.png", "outside/inner/victim.png", "rec.ts"}));
}

// An earlier index that is no index of this command for this recording
// removes nothing, with one warning.
TEST(ForceProgramTest, AnIndexNotOfThisRecordingRemovesNothing) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* problem;
    } cases[] = {
        {"cut short", [](const fs::path& index) { fs::resize_file(index, fs::file_size(index) / 2); },
         "is not valid JSON"},
        {"another layout", [](const fs::path& index) { Edited(index, [](json& j) { j["kelvane_index"] = 2; }); },
         "is not an index of this command"},
        {"another recording",
         [](const fs::path& index) {
             Edited(index, [](json& j) {
                 j["recording"]["path"] = "/videos/old/rec.ts";
                 j["recording"]["size"] = 1;
             });
         },
         "is the index of another recording (/videos/old/rec.ts)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        const fs::path out = dir.Path() / "out";
        const std::string recording = dir / "rec.ts";
        fs::copy_file(Fixture("h264_mp2_ac3_dvbsub.ts"), recording);
        ASSERT_EQ(RunKelvane({"extract", recording, "-o", out.string(), "--quiet", "-f", "png"}).exitCode, 0);
        c.spoil(out / "rec.json");
        const ProgramRun run = RunKelvane({"extract", recording, "-o", out.string(), "--force", "-f", "sup"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string start = "kelvane: warning: " + (out / "rec.json").string() + " " + c.problem;
        const std::string end = "; no file of an earlier run is removed\n";
        EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
        ASSERT_GT(run.err.size(), end.size());
        EXPECT_EQ(run.err.substr(run.err.size() - end.size()), end) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const char* name : {"rec.eng/0001.png", "rec.eng/0002.png", "rec.eng/0003.png", "rec.html"})
            EXPECT_TRUE(fs::exists(out / name)) << name;
        EXPECT_EQ(run.out.find("Removed"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
