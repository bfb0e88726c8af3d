#include "cli_error.h"
#include "output_directory.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kelvane::cli {
namespace {

using testing::TempDirectory;

std::string ErrorOf(const std::string& directory, bool overwrite)
{
    try {
        PrepareOutputDirectory(directory, {0x103}, overwrite);
    } catch (const CliError& error) {
        return error.what();
    }
    return "";
}

TEST(OutputDirectoryTest, FileNames)
{
    EXPECT_EQ(PageFileName(0x1E3, 7), "pid01e3_0007.png");
    EXPECT_EQ(PageFileName(0x103, 12345), "pid0103_12345.png");
    EXPECT_EQ(IndexFileName(0x103, "csv"), "pid0103.csv");
}

TEST(OutputDirectoryTest, CreatesMissingDirectories)
{
    TempDirectory dir;
    std::string nested = dir / "a/b/out";
    EXPECT_EQ(ErrorOf(nested, false), "");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST(OutputDirectoryTest, RefusesFilesThisRunWouldWriteUnlessForced)
{
    const struct {
        const char* existing;
        bool refused;
    } cases[] = {
        {"pid0103_0001.png", true}, {"pid0103.json", true}, {"pid0103.csv", true},
        {"index.html", true},       {"pid0104_0001.png", false}, {"pid0103_notes.txt", false},
        {"other.png", false},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        std::ofstream(dir / c.existing) << "x";
        std::string error = ErrorOf(dir.Path().string(), false);
        if (c.refused)
            EXPECT_EQ(error, (dir / c.existing) + " exists (use --force to overwrite)");
        else
            EXPECT_EQ(error, "") << c.existing;
        EXPECT_EQ(ErrorOf(dir.Path().string(), true), "") << c.existing;
    }
}

TEST(OutputDirectoryTest, ADirectoryThatCannotBeMadeIsAnError)
{
    TempDirectory dir;
    std::ofstream(dir / "file") << "x";
    EXPECT_NE(ErrorOf(dir / "file/out", false).find("cannot create the output directory"),
              std::string::npos);
    EXPECT_NE(ErrorOf(dir / "file", false).find("is not a directory"), std::string::npos);
}

}  // namespace
}  // namespace kelvane::cli
