// The files of an earlier run are removed by their names inside the output
// directory, never outside it and never through a link.
#include "output/stale_files.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(StaleFilesTest, NamesInsideTheDirectory) {
    const struct {
        const char* name;
        bool inside;
    } cases[] = {{"rec.eng.sup", true},  {"rec.eng/0001.png", true},
                 {"a/b/c.png", true},    {"", false},
                 {"/etc/passwd", false}, {"../x.png", false},
                 {"a/../x.png", false},  {"./x.png", false},
                 {"a//x.png", false},    {"a/", false},
                 {"..", false}};
    for (const auto& c : cases) EXPECT_EQ(NameInsideDirectory(c.name), c.inside) << c.name;
}

TEST(StaleFilesTest, RemovesListedFilesInsideAndTheFoldersTheyLeaveEmpty) {
    testing::TempDirectory top;
    const fs::path out = top.Path() / "out", outside = top.Path() / "outside";
    for (const char* name : {"rec.eng.sup", "rec.eng/0001.png", "rec.eng/0002.png", "rec.fra/0001.png",
                             "rec.fra/0002.png", "rec.deu.bdn/rec.deu.xml", "rec.ts", "kept.srt"})
        Touch(out / name);
    fs::create_directories(out / "empty");
    Touch(outside / "victim.png");
    Touch(outside / "inner/victim.png");
    fs::create_symlink(outside / "victim.png", out / "link.png");
    fs::create_symlink(outside, out / "linked");
    struct stat recording {};
    ASSERT_EQ(stat((out / "rec.ts").c_str(), &recording), 0);

    const std::set<std::string> names = {"rec.eng.sup",
                                         "rec.eng/0001.png",
                                         "rec.eng/0002.png",
                                         "rec.fra/0001.png",  // rec.fra/0002.png is not listed: rec.fra stays
                                         "rec.deu.bdn/rec.deu.xml",
                                         "rec.ts",  // the recording
                                         "missing.png",
                                         "empty",
                                         "../outside/victim.png",
                                         (outside / "inner/victim.png").string(),
                                         "link.png",
                                         "linked/victim.png",
                                         "linked/inner/victim.png"};
    const StaleRemoval removal = RemoveStaleFiles(out.string(), names, &recording);
    EXPECT_EQ(removal.files, 5u);
    EXPECT_EQ(removal.folders, 2u);  // rec.eng and rec.deu.bdn
    EXPECT_TRUE(removal.failures.empty());

    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.Path()))
        left.insert(entry.path().lexically_relative(top.Path()).string());
    EXPECT_EQ(left, (std::set<std::string>{"out", "out/rec.fra", "out/rec.fra/0002.png", "out/rec.ts", "out/kept.srt",
                                           "out/empty", "out/link.png", "out/linked", "outside", "outside/victim.png",
                                           "outside/inner", "outside/inner/victim.png"}));
}

// A file that cannot be removed is named for a warning; the others go.
TEST(StaleFilesTest, ReportsWhatCannotBeRemoved) {
    if (geteuid() == 0) GTEST_SKIP() << "root removes files of any folder";
    testing::TempDirectory top;
    const fs::path out = top.Path();
    Touch(out / "locked/0001.png");
    Touch(out / "rec.eng.sup");
    fs::permissions(out / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const StaleRemoval removal = RemoveStaleFiles(out.string(), {"locked/0001.png", "rec.eng.sup"}, nullptr);
    fs::permissions(out / "locked", fs::perms::owner_all);
    EXPECT_EQ(removal.files, 1u);
    ASSERT_EQ(removal.failures.size(), 1u);
    EXPECT_EQ(removal.failures[0], (out / "locked/0001.png").string() + ": Permission denied");
    EXPECT_TRUE(fs::exists(out / "locked/0001.png"));
}

}  // namespace
}  // namespace kelvane::cli
