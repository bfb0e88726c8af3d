// What a run with --force takes from the index an earlier run left: the
// files it lists, only from an index of this command for the same
// recording.
#include "index/earlier_index.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace kelvane::cli {
namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the test reads it.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The fields are the name, the path and the size in bytes that the indexes below are matched
// against.
const RecordingIdentity kRecording{"rec.ts", "/videos/rec.ts", 1000};

// Both arguments are pasted in as raw JSON, so a case can give any value. The text also holds
// names that must not be taken: the file of an entry in "pages", a stream's "name", and "rec.ts"
// and "notes.txt" among the files of the first stream.
std::string Index(const std::string& recording, const std::string& version = "1") {
    return R"({"kelvane_index": )" + version + R"(, "recording": )" + recording +
           R"(, "time_origin": "timeline", "pages": [{"file": "rec.eng/0009.png"}], "cues": [],
        "streams": [{"kind": "dvb", "files": ["rec.eng/0001.png", "rec.eng.sup", "rec.ts", "notes.txt"]},
                    {"kind": "teletext", "files": ["rec.fra.srt"], "name": "rec.fra.vtt"}],
        "contact_sheet": "rec.html", "complete": true})";
}

// This is kRecording as an index states it, so cases built on it can be refused only for something
// else.
const char* const kThisRecording = R"({"name": "rec.ts", "path": "/videos/rec.ts", "size": 1000})";

// Either the path alone or the name together with the size is enough to match, which is why a
// moved recording and one that has grown since both pass.
TEST(EarlierIndexTest, TakesTheFilesOfAnIndexOfTheSameRecording) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"same path", Index(kThisRecording)},
        {"moved: same name and size", Index(R"({"name": "rec.ts", "path": "/old/rec.ts", "size": 1000})")},
        {"same path, another size", Index(R"({"name": "rec.ts", "path": "/videos/rec.ts", "size": 5})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        Write(dir / "rec.json", c.text);
        const EarlierIndex index = ReadEarlierIndex(dir / "rec.json", kRecording);
        EXPECT_EQ(index.problem, "");
        // Only the streams' files and the contact sheet, of the kinds the
        // command writes.
        EXPECT_EQ(index.files, (std::set<std::string>{"rec.eng/0001.png", "rec.eng.sup", "rec.fra.srt", "rec.html"}));
    }
}

// Nothing is written to the directory first. A missing index has to stay distinct from an
// unreadable one: both give no files, but only the latter gives a problem.
TEST(EarlierIndexTest, NoIndexIsNoProblem) {
    testing::TempDirectory dir;
    const EarlierIndex index = ReadEarlierIndex(dir / "rec.json", kRecording);
    EXPECT_EQ(index.problem, "");
    EXPECT_TRUE(index.files.empty());
}

// Anything else gives no name and says why.
TEST(EarlierIndexTest, TakesNothingFromAnIndexThatIsNotOursOrOfAnotherRecording) {
    // The cut of 20 characters in the first case takes the closing brace, the whole "complete"
    // member and the quote that ends "rec.html", so the text stops inside a string.
    const std::string valid = Index(kThisRecording);
    const struct {
        const char* what;
        std::string text;
        const char* problem;
    } cases[] = {
        {"cut short", valid.substr(0, valid.size() - 20), "is not valid JSON"},
        {"trailing bytes", valid + "x", "is not valid JSON"},
        {"empty", "", "is not valid JSON"},
        {"another layout", Index(kThisRecording, "2"), "is not an index of this command"},
        {"no version", R"({"streams": [{"files": ["rec.eng.sup"]}], "recording": {"name": "rec.ts"}})",
         "is not an index of this command"},
        {"no recording", R"({"kelvane_index": 1, "streams": [{"files": ["rec.eng.sup"]}]})",
         "is not an index of this command"},
        {"an array", R"([{"kelvane_index": 1}])", "is not an index of this command"},
        {"nested deep", R"({"kelvane_index": 1, "x": )" + std::string(40, '[') + std::string(40, ']') + "}",
         "is not an index of this command"},
        {"another recording", Index(R"({"name": "rec.ts", "path": "/other/rec.ts", "size": 7})"),
         "is the index of another recording (/other/rec.ts)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        Write(dir / "rec.json", c.text);
        const EarlierIndex index = ReadEarlierIndex(dir / "rec.json", kRecording);
        // rfind with position 0 finds the text only at the very start, so the problem may go on
        // with further detail after the expected words.
        EXPECT_EQ(index.problem.rfind(c.problem, 0), 0u) << index.problem;
        EXPECT_TRUE(index.files.empty());
    }
}

// An index reached through a link is not read: it may be anyone's.
TEST(EarlierIndexTest, ALinkIsNotRead) {
    testing::TempDirectory dir;
    // The link's target is an index that would be accepted under its own name, so the refusal can
    // come only from the link.
    Write(dir / "elsewhere.json", Index(kThisRecording));
    ASSERT_EQ(symlink((dir / "elsewhere.json").c_str(), (dir / "rec.json").c_str()), 0);
    const EarlierIndex index = ReadEarlierIndex(dir / "rec.json", kRecording);
    EXPECT_EQ(index.problem, "is not a regular file");
    EXPECT_TRUE(index.files.empty());
}

TEST(EarlierIndexTest, SameRecording) {
    // The same path is enough, even with another name and size. With different paths both name and
    // size must agree, so 999 bytes against 1000, or another name of equal size, is another
    // recording.
    EXPECT_TRUE(SameRecording(kRecording, {"x.ts", "/videos/rec.ts", 1}));
    EXPECT_TRUE(SameRecording(kRecording, {"rec.ts", "/elsewhere/rec.ts", 1000}));
    EXPECT_FALSE(SameRecording(kRecording, {"rec.ts", "/elsewhere/rec.ts", 999}));
    EXPECT_FALSE(SameRecording(kRecording, {"other.ts", "/elsewhere/other.ts", 1000}));
    // An empty path and a size of -1 match nothing, not even themselves; otherwise two recordings
    // of which only the name is known would pass as one.
    EXPECT_FALSE(SameRecording({"rec.ts", "", -1}, {"rec.ts", "", -1}));
}

}  // namespace
}  // namespace kelvane::cli
