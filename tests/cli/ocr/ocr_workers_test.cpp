// How many OCR workers a run gets: the CPUs the process may use (its
// affinity and its cgroup's CPU quota), and workers started only as pages
// wait, each loading only the languages of the pages it reads.
#include "ocr/recognition_pool.h"
#include "ocr/usable_cpus.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvane::cli {
namespace {

void WriteFile(const testing::TempDirectory& root, const std::string& path, const std::string& text) {
    std::filesystem::path file = root.Path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(UsableCpus, TheTightestCgroupQuotaOnTheWayToTheRoot) {
    struct File {
        const char* path;
        const char* text;
    };
    struct Case {
        const char* what;
        const char* procSelfCgroup;
        std::vector<File> files;
        unsigned cpus;
    };
    const Case cases[] = {
        {"v2, no quota", "0::/user.slice/run\n", {{"cpu.max", "max 100000\n"}}, 0},
        {"v2, 1.5 CPUs on a parent",
         "0::/user.slice/run\n",
         {{"cpu.max", "max 100000\n"},
          {"user.slice/cpu.max", "150000 100000\n"},
          {"user.slice/run/cpu.max", "max 100000\n"}},
         2},
        {"v2, the tighter of two",
         "0::/a/b\n",
         {{"a/cpu.max", "400000 100000\n"}, {"a/b/cpu.max", "300000 100000\n"}},
         3},
        {"v2 in a cgroup namespace", "0::/\n", {{"cpu.max", "200000 100000\n"}}, 2},
        {"v1, cpu,cpuacct",
         "12:memory:/docker/x\n4:cpu,cpuacct:/docker/x\n",
         {{"cpu,cpuacct/docker/x/cpu.cfs_quota_us", "250000\n"},
          {"cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n"}},
         3},
        {"v1, no quota",
         "4:cpu,cpuacct:/\n",
         {{"cpu,cpuacct/cpu.cfs_quota_us", "-1\n"}, {"cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
         0},
        {"no cgroup files", "0::/gone\n", {}, 0},
        {"malformed", "0::/a\nnonsense\n3:cpu:relative\n", {{"a/cpu.max", "lots 100000\n"}}, 0},
    };
    for (const Case& c : cases) {
        testing::TempDirectory root;
        for (const File& file : c.files) WriteFile(root, file.path, file.text);
        EXPECT_EQ(CgroupCpuQuota(c.procSelfCgroup, root.Path().string()), c.cpus) << c.what;
    }
    EXPECT_GE(UsableCpus(), 1u);
}

TEST(UsableCpus, MoreJobsThanCpusAreCappedWithANote) {
    struct Case {
        unsigned asked;
        unsigned cpus;
        unsigned workers;
        bool note;
    };
    const Case cases[] = {{0, 6, 6, false}, {4, 6, 4, false}, {6, 6, 6, false}, {256, 6, 6, true}, {0, 0, 1, false}};
    for (const Case& c : cases) {
        FILE* err = std::tmpfile();
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(OcrWorkerCount(c.asked, c.cpus, err), c.workers) << c.asked;
        std::rewind(err);
        char line[256] = {};
        bool noted = std::fgets(line, sizeof(line), err) != nullptr;
        std::fclose(err);
        EXPECT_EQ(noted, c.note) << c.asked;
        if (c.note) {
            EXPECT_STREQ(line,
                         "kelvane: note: -j 256 is more than the 6 CPUs this process may use; 6 pages are read "
                         "at once\n");
        }
    }
}

// A page of a few opaque pixels, read quickly as no text.
PageCutout SmallPage() {
    PageCutout page;
    page.pageWidth = 720;
    page.pageHeight = 576;
    page.box = {10, 10, 8, 8};
    page.pixels.assign(64, 0xFFFFFFFFu);
    return page;
}

TEST(RecognitionPool, WorkersStartAsPagesWaitAndLoadTheirPagesLanguagesOnly) {
    RecognitionPool pool({"eng", "fra"}, 8);
    EXPECT_EQ(pool.WorkersStarted(), 0u) << "no page, no worker";
    EXPECT_EQ(pool.ReadersLoaded(0), 1u) << "each set loaded once to check its data";
    EXPECT_EQ(pool.ReadersLoaded(1), 1u);
    for (int i = 0; i < 3; ++i) pool.Submit(SmallPage(), 0);
    EXPECT_GE(pool.WorkersStarted(), 1u);
    EXPECT_LE(pool.WorkersStarted(), 3u) << "no more workers than pages";
    EXPECT_EQ(pool.Finish(nullptr).size(), 3u);
    EXPECT_EQ(pool.ReadersLoaded(1), 1u) << "no French page, no French instance beyond the check";
    EXPECT_LE(pool.ReadersLoaded(0), pool.WorkersStarted());
}

}  // namespace
}  // namespace kelvane::cli
