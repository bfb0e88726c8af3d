#include "cli_error.h"
#include "output/output_directory.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace kelvane::cli {
namespace {

using testing::TempDirectory;

std::string ErrorOf(const std::string& directory, bool overwrite) {
    try {
        PrepareOutputDirectory(directory, {"pid_0x0103.json", "pid_0x0103.csv", "index.html"}, overwrite);
    } catch (const CliError& error) {
        return error.what();
    }
    return "";
}

TEST(OutputDirectoryTest, CreatesMissingDirectories) {
    TempDirectory dir;
    std::string nested = dir / "a/b/out";
    EXPECT_EQ(ErrorOf(nested, false), "");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST(OutputDirectoryTest, RefusesFilesThisRunWritesUnlessForced) {
    const struct {
        std::vector<const char*> existing;
        const char* named;  // nullptr: accepted
    } cases[] = {
        {{"pid_0x0103.json"}, "pid_0x0103.json"},
        {{"pid_0x0103.csv"}, "pid_0x0103.csv"},
        {{"index.html"}, "index.html"},
        {{"pid_0x0103_0009.png", "index.html", "pid_0x0103.csv"}, "pid_0x0103.csv"},
        {{"pid_0x0103_0009.png"}, nullptr},
        {{"pid_0x0104.json"}, nullptr},
        {{"other.png"}, nullptr},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        for (const char* name : c.existing) std::ofstream(dir / name) << "x";
        std::string error = ErrorOf(dir.Path().string(), false);
        if (c.named)
            EXPECT_EQ(error, (dir / c.named) + " exists (use --force to overwrite)");
        else
            EXPECT_EQ(error, "") << c.existing.front();
        EXPECT_EQ(ErrorOf(dir.Path().string(), true), "") << c.existing.front();
    }
}

TEST(OutputDirectoryTest, ADirectoryThatCannotBeMadeIsAnError) {
    TempDirectory dir;
    std::ofstream(dir / "file") << "x";
    EXPECT_NE(ErrorOf(dir / "file/out", false).find("cannot create the output directory"), std::string::npos);
    EXPECT_NE(ErrorOf(dir / "file", false).find("is not a directory"), std::string::npos);
}

}  // namespace
}  // namespace kelvane::cli
