// Files that other programs change while the extractor reads them: cut
// short after the scan, or grown by a recorder that keeps writing. The
// extractor only reads; it must still end every pass with E_FAIL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "robust/host_session.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

enum class Change { CutToHalf, CutToNothing, Doubled };

struct Case {
    const char* name;
    Change change;
};

void Apply(Change change, const std::string& path, const std::vector<uint8_t>& image) {
    switch (change) {
    case Change::CutToHalf: std::filesystem::resize_file(path, image.size() / 2); break;
    case Change::CutToNothing: std::filesystem::resize_file(path, 0); break;
    case Change::Doubled: {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        break;
    }
    }
}

TEST(ChangingFiles, EveryPassEndsWithEFail) {
    const Case cases[] = {
        {"cut to half", Change::CutToHalf}, {"cut to nothing", Change::CutToNothing}, {"doubled", Change::Doubled}};
    const std::vector<uint8_t> image = ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/h264_mp2_ac3_dvbsub.ts");
    ASSERT_FALSE(image.empty());
    const int64_t callLimit = static_cast<int64_t>(2 * image.size() / 188 + 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTsFile file(image);
        IKelvane* object = NewExtractor();
        ASSERT_NE(object, nullptr);
        const IKelvaneVtbl& m = *object->lpVtbl;
        ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
        ASSERT_EQ(m.ScanFile(object), S_OK);
        for (int32_t pid : ListedPids(object)) m.AddSubtitleStream(object, pid, 0, 0);
        // After the first pages the file changes under the object.
        for (int pages = 0; pages < 3;) {
            const PageRecord page = NextPageRecord(object, true);
            ASSERT_NE(page.result, E_FAIL);
            pages += page.result == S_OK || page.result == S_FALSE;
        }
        Apply(c.change, file.path(), image);
        const PumpResult rest = PumpToEnd(object, true, callLimit);
        EXPECT_TRUE(rest.ended);
        EXPECT_EQ(m.Rewind(object), S_OK);
        const PumpResult again = PumpToEnd(object, true, callLimit);
        EXPECT_TRUE(again.ended);
        // Pages come only from bytes the file holds now.
        EXPECT_EQ(again.pages.empty(), c.change == Change::CutToNothing);
        for (const PageRecord& page : again.pages) {
            EXPECT_TRUE(IsSubtitleResult(page.result));
            EXPECT_GT(page.width, 0);
        }
        EXPECT_EQ(m.Release(object), 0u);
    }
}

}  // namespace
}  // namespace kelvane::test
