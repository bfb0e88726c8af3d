#include "cli_error.h"
#include "input/recording_list.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kelvane::cli {
namespace {

std::vector<std::string> ListOf(const std::string& text) {
    FILE* list = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    EXPECT_NE(list, nullptr);
    std::vector<std::string> paths = ReadRecordingList(list, "list");
    std::fclose(list);
    return paths;
}

TEST(RecordingListTest, OnePathPerLine) {
    const struct {
        const char* text;
        std::vector<std::string> paths;
    } cases[] = {
        {"a.ts\nb.ts\n", {"a.ts", "b.ts"}},
        {"a.ts\r\nb.ts\r\n", {"a.ts", "b.ts"}},
        {"a.ts\nb.ts", {"a.ts", "b.ts"}},
        {"\n\na.ts\n\n\r\nb.ts\n\n", {"a.ts", "b.ts"}},
        {" my recording.ts \n#1.ts\n", {" my recording.ts ", "#1.ts"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ListOf(c.text), c.paths) << c.text;
}

// A line that no path can be, as when a recording is given as the list.
TEST(RecordingListTest, ALineThatIsNoPathIsAnError) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {std::string("a.ts\nG@\0\x10", 8), "line 2 of the list list is no path (it holds a zero byte)"},
        {std::string(kLongestListLine, 'a') + "\n",
         "line 1 of the list list is no path (it is longer than a path can be)"},
    };
    for (const auto& c : cases) {
        try {
            ListOf(c.text);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const CliError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_EQ(ListOf(std::string(kLongestListLine - 1, 'a') + "\n").size(), 1u);
}

TEST(RecordingListTest, TheListFollowsTheFilesNamed) {
    testing::TempDirectory dir;
    const std::string path = dir / "list.txt";
    FILE* list = std::fopen(path.c_str(), "w");
    std::fputs("c.ts\nd.ts\n", list);
    std::fclose(list);
    EXPECT_EQ(RecordingsOfRun({"a.ts", "b.ts"}, path, stdin),
              (std::vector<std::string>{"a.ts", "b.ts", "c.ts", "d.ts"}));
    EXPECT_EQ(RecordingsOfRun({"a.ts"}, "", stdin), (std::vector<std::string>{"a.ts"}));
    for (const std::string& unreadable : {dir / "missing.txt", dir.Path().string()}) {
        try {
            RecordingsOfRun({}, unreadable, stdin);
            ADD_FAILURE() << "no error for " << unreadable;
        } catch (const CliError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("cannot read the list " + unreadable + ": ", 0), 0u)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace kelvane::cli
