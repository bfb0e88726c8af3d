// The calls of a host out of the usual order, through the C view: OpenFile
// on an object that has a file, registrations before ScanFile, and every
// call that reads the file again after GetNextSubtitle reached its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "robust/host_session.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

class CallingOrder : public ::testing::Test {
protected:
    CallingOrder()
        : recording(ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/h264_mp2_ac3_dvbsub.ts")),
          other(ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/mpeg2_ac3desc_2subs.ts")) {}

    void SetUp() override {
        object = NewExtractor();
        ASSERT_NE(object, nullptr);
        void* out = nullptr;
        ASSERT_EQ(object->lpVtbl->QueryInterface(object, &IID_IKelvane2, &out), S_OK);
        object2 = static_cast<IKelvane2*>(out);
        object->lpVtbl->Release(object);
    }
    void TearDown() override { EXPECT_EQ(object->lpVtbl->Release(object), 0u); }

    const IKelvaneVtbl& m() const { return *object->lpVtbl; }
    int32_t Programs() const {
        int32_t count = -1;
        EXPECT_EQ(m().GetProgramCount(object, &count), S_OK);
        return count;
    }
    // GetNextSubtitle until E_FAIL; the pages delivered.
    std::vector<PageRecord> PumpAll() const {
        const PumpResult pump = PumpToEnd(object, true, int64_t{1} << 20);
        EXPECT_TRUE(pump.ended);
        return pump.pages;
    }

    TempTsFile recording;
    TempTsFile other;
    IKelvane* object = nullptr;
    IKelvane2* object2 = nullptr;
};

// An object serves one file: OpenFile on an object that has a file is
// refused and changes nothing; after an OpenFile that failed, one that
// succeeds is taken.
TEST_F(CallingOrder, OpenFileOnAnObjectWithAFileIsRefused) {
    const std::wstring missing = recording.widePath() + L".missing";
    EXPECT_EQ(m().OpenFile(object, missing.c_str()), E_FAIL);
    ASSERT_EQ(m().OpenFile(object, recording.widePath().c_str()), S_OK);
    const HRESULT scan = m().ScanFile(object);
    ASSERT_TRUE(IsScanResult(scan));
    const CatalogueListing listing = ListCatalogue(object);
    for (const std::wstring& path : {other.widePath(), recording.widePath(), missing}) {
        EXPECT_EQ(m().OpenFile(object, path.c_str()), E_FILE_ALREADY_OPEN);
    }
    EXPECT_EQ(m().ScanFile(object), scan);
    EXPECT_EQ(ListCatalogue(object), listing);
    for (int32_t pid : ListedPids(object)) ASSERT_EQ(m().AddSubtitleStream(object, pid, 0, 0), S_OK);
    EXPECT_FALSE(PumpAll().empty());
}

// Registrations need the catalogue of a scan: before it they are refused,
// and once the file is scanned the same calls are taken.
TEST_F(CallingOrder, RegistrationBeforeScanFileIsRefused) {
    const auto registrations = [&] {
        return std::vector<HRESULT>{m().AddSubtitleStream(object, 0x100, 0, 0),
                                    object2->lpVtbl->AddTeletextPage(object2, 0x101, 1, 0x88)};
    };
    EXPECT_EQ(registrations(), (std::vector<HRESULT>{E_NOT_SCANNED, E_NOT_SCANNED}));
    ASSERT_EQ(m().OpenFile(object, recording.widePath().c_str()), S_OK);
    EXPECT_EQ(registrations(), (std::vector<HRESULT>{E_NOT_SCANNED, E_NOT_SCANNED}));
    ASSERT_TRUE(IsScanResult(m().ScanFile(object)));
    EXPECT_EQ(registrations(), (std::vector<HRESULT>{S_OK, S_OK}));
}

// After GetNextSubtitle met the end of the file, ScanFile, the timeline
// pass and Rewind read it as before.
TEST_F(CallingOrder, TheEndOfTheFileIsClearedByEveryCallThatReadsAgain) {
    ASSERT_EQ(m().OpenFile(object, recording.widePath().c_str()), S_OK);
    const HRESULT scan = m().ScanFile(object);
    ASSERT_TRUE(IsScanResult(scan));
    ASSERT_GT(Programs(), 0);
    // No stream registered: the first pass reads the whole file.
    EXPECT_TRUE(PumpAll().empty());
    KelvaneProgramTimeline timeline{};
    ASSERT_EQ(object2->lpVtbl->GetProgramTimeline(object2, 0, &timeline), S_OK);
    EXPECT_EQ(timeline.originFound, 1u);

    // A scan after the end finds the file as the first did, and starts the
    // extraction again from the first packet, as Rewind does.
    EXPECT_EQ(m().ScanFile(object), scan);
    for (int32_t pid : ListedPids(object)) ASSERT_EQ(m().AddSubtitleStream(object, pid, 0, 0), S_OK);
    const std::vector<PageRecord> pages = PumpAll();
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(PumpAll().empty());
    EXPECT_EQ(m().ScanFile(object), scan);
    EXPECT_EQ(PumpAll(), pages);
    ASSERT_EQ(m().Rewind(object), S_OK);
    EXPECT_EQ(PumpAll(), pages);
}

}  // namespace
}  // namespace kelvane::test
