// The library as a host sees it: only the public header and dlopen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/c_host.h"
#include "e2e/library_host.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

const IID kOtherIid = {0x0badf00d, 0x1234, 0x5678, {9, 8, 7, 6, 5, 4, 3, 2}};

class ComHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.Loaded()) << dlerror();
        ASSERT_EQ(host.CanUnloadNow(), S_OK);
    }
    void TearDown() override { EXPECT_EQ(host.CanUnloadNow(), S_OK) << "a factory or object was left alive"; }
    LibraryHost host;
    int sentinel = 0;
};

TEST_F(ComHost, FactoryCountsItsReferences) {
    void* out = nullptr;
    ASSERT_EQ(host.GetClassObject(CLSID_Kelvane, IID_IUnknown, &out), S_OK);
    auto* unknown = static_cast<IUnknown*>(out);
    EXPECT_EQ(host.CanUnloadNow(), S_FALSE);
    void* again = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IClassFactory, &again), S_OK);
    EXPECT_EQ(again, out);
    EXPECT_EQ(unknown->AddRef(), 3u);
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(host.CanUnloadNow(), S_FALSE);
    EXPECT_EQ(unknown->Release(), 0u);
}

TEST_F(ComHost, RefusalsLeaveOutPointersAsTheConventionsSay) {
    void* out = &sentinel;
    EXPECT_EQ(host.GetClassObject(IID_IKelvane, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, &sentinel);  // not written
    EXPECT_EQ(host.GetClassObject(CLSID_Kelvane, kOtherIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    out = &sentinel;
    EXPECT_EQ(host.GetClassObject(CLSID_Kelvane, IID_IKelvane, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The refused factories were destroyed at once (TearDown checks).
}

TEST_F(ComHost, FactoryRefusesAggregationAndLockServer) {
    IClassFactory* factory = host.Factory();
    ASSERT_NE(factory, nullptr);
    IUnknown* outer = factory;
    for (const IID* iid : {&IID_IKelvane, &IID_IUnknown, &kOtherIid}) {
        void* out = &sentinel;
        EXPECT_EQ(factory->CreateInstance(outer, *iid, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, &sentinel);
    }
    EXPECT_EQ(factory->LockServer(1), E_NOTIMPL);
    EXPECT_EQ(factory->LockServer(0), E_NOTIMPL);
    void* out = &sentinel;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(ComHost, ObjectLivesUntilItsLastRelease) {
    IClassFactory* factory = host.Factory();
    ASSERT_NE(factory, nullptr);
    void* out = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IKelvane, &out), S_OK);
    auto* kelvane = static_cast<IKelvane*>(out);
    // Each class counts its own references, through the C view as well.
    EXPECT_EQ(CHostFactoryAddRef(factory), 2u);
    EXPECT_EQ(CHostObjectAddRef(kelvane), 2u);
    EXPECT_EQ(kelvane->Release(), 1u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(host.CanUnloadNow(), S_FALSE);  // the object still lives

    void* unknown = nullptr;
    ASSERT_EQ(kelvane->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, out);
    void* notThere = &sentinel;
    EXPECT_EQ(kelvane->QueryInterface(IID_IClassFactory, &notThere), E_NOINTERFACE);
    EXPECT_EQ(notThere, nullptr);
    EXPECT_EQ(kelvane->Release(), 1u);
    for (const IID* extension : {&IID_IKelvane2, &IID_IKelvane3, &IID_IKelvane4}) {
        void* same = nullptr;
        ASSERT_EQ(kelvane->QueryInterface(*extension, &same), S_OK);
        EXPECT_EQ(same, out);
        EXPECT_EQ(kelvane->Release(), 1u);
    }

    int32_t count = -1;
    EXPECT_EQ(kelvane->GetProgramCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(CHostProgramCount(kelvane, &count), S_OK);  // the same slot through the C view
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kelvane->GetServiceCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kelvane->GetStreamCount(0, &count), E_INVALIDARG);
    EXPECT_EQ(kelvane->Release(), 0u);
}

#if !defined(_WIN32)
// A copy of bytes at a path of exactly length characters (more than 30):
// folders of 100 characters under a new temporary folder, removed at the end.
class DeepFile {
public:
    DeepFile(const Bytes& bytes, size_t length) {
        char base[] = "/tmp/kelvane-deep-XXXXXX";
        if (mkdtemp(base) == nullptr) return;
        root_ = base;
        std::string path = root_;
        while (path.size() + 101 + 100 < length) {
            path += "/" + std::string(100, 'd');
            std::filesystem::create_directory(path);
        }
        path += "/";
        path.resize(length, 'f');
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        widePath_.assign(path.begin(), path.end());
    }
    ~DeepFile() {
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    DeepFile(const DeepFile&) = delete;
    DeepFile& operator=(const DeepFile&) = delete;
    const std::wstring& widePath() const { return widePath_; }

private:
    std::string root_;
    std::wstring widePath_;
};
#endif

// Paths are refused for their length where the system's file calls refuse
// them: beyond 260 characters on Windows, at PATH_MAX bytes elsewhere.
TEST_F(ComHost, OpenFileAnswersForEachKindOfPath) {
    TsWriter ts;
    ts.Null(20);
    const TempTsFile file(ts.bytes());
#if defined(_WIN32)
    const std::wstring tooLong(261, L'a');
#else
    const DeepFile deep(ts.bytes(), 300);
    ASSERT_EQ(deep.widePath().size(), 300u);
    const std::wstring tooLong(PATH_MAX, L'a');
#endif
    struct Case {
        const char* name;
        const wchar_t* path;
        HRESULT result;
    };
    const Case cases[] = {
        {"transport stream", file.widePath().c_str(), S_OK},
        {"empty", L"", E_FAIL},
        {"missing", L"/tmp/kelvane-no-such-file.ts", E_FAIL},
        {"directory", L"/tmp", E_FAIL},
#if defined(_WIN32)
        {"261 characters", tooLong.c_str(), static_cast<HRESULT>(0x800700CE)},
#else
        {"300 characters", deep.widePath().c_str(), S_OK},
        {"PATH_MAX characters", tooLong.c_str(), static_cast<HRESULT>(0x800700CE)},
#endif
    };
    for (const Case& c : cases) {
        IKelvane* kelvane = host.NewObject();
        ASSERT_NE(kelvane, nullptr);
        EXPECT_EQ(kelvane->OpenFile(c.path), c.result) << c.name;
        EXPECT_EQ(kelvane->Release(), 0u);
    }
}

TEST(PublicHeader, CAndCppAgreeOnTheRecordLayouts) {
    CRecordLayout c{};
    CHostRecordLayout(&c);
    const size_t streamDetails[] = {20, 0, 2, 4, 8, 12, 16};
    const size_t subtitlingEntry[] = {10, 0, 4, 6, 8};
    const size_t teletextEntry[] = {8, 0, 4, 6, 7};
    const size_t videoInfo[] = {56, 0, 4, 8, 12, 16, 24, 32, 40, 44, 48, 52};
    const size_t audioInfo[] = {16, 0, 2, 4, 8, 12};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(c.streamDetails[i], streamDetails[i]) << i;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c.subtitlingEntry[i], subtitlingEntry[i]) << i;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c.teletextEntry[i], teletextEntry[i]) << i;
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(c.videoInfo[i], videoInfo[i]) << i;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(c.audioInfo[i], audioInfo[i]) << i;
    EXPECT_EQ(c.guid, 16u);
    EXPECT_EQ(c.slots, 19u);
    const size_t pageInfo[] = {56, 0, 8, 16, 20, 24, 28, 32, 36, 40, 44, 48, 49, 51, 52};
    const size_t regionRect[] = {20, 0, 4, 8, 12, 16};
    const size_t programTimeline[] = {24, 0, 8, 16, 20};
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(c.pageInfo[i], pageInfo[i]) << i;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(c.regionRect[i], regionRect[i]) << i;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c.programTimeline[i], programTimeline[i]) << i;
    EXPECT_EQ(c.slots2, 25u);
    EXPECT_EQ(c.pageInfoSlot, 19u);
    const size_t teletextPage[] = {16, 0, 4, 6, 8};
    const size_t teletextRow[] = {16, 0, 4, 8};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c.teletextPage[i], teletextPage[i]) << i;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(c.teletextRow[i], teletextRow[i]) << i;
    EXPECT_EQ(c.teletextRowSlot, 24u);
    const size_t reception[] = {32, 0, 4, 8, 12, 16, 20, 24, 28};
    const size_t pixelBox[] = {16, 0, 4, 8, 12};
    const size_t unlistedStream[] = {12, 0, 2, 3, 4, 6, 8};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(c.reception[i], reception[i]) << i;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c.pixelBox[i], pixelBox[i]) << i;
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(c.unlistedStream[i], unlistedStream[i]) << i;
    EXPECT_EQ(c.slots3, 29u);
    EXPECT_EQ(c.receptionSlot, 25u);
    const size_t recordingSpan[] = {48, 0, 8, 16, 24, 32, 36, 40, 44};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(c.recordingSpan[i], recordingSpan[i]) << i;
    EXPECT_EQ(sizeof(KelvaneRecordingSpan), recordingSpan[0]);
    EXPECT_EQ(c.slots4, 33u);
    EXPECT_EQ(c.recordingSpanSlot, 29u);
    EXPECT_EQ(c.unlistedProgramSlot, 32u);
    const size_t unlistedProgram[] = {496, 0, 2, 4, 6, 8, 12, 16};
    const size_t programStream[] = {30, 0, 2, 4, 8, 10, 12, 22};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(c.unlistedProgram[i], unlistedProgram[i]) << i;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(c.programStream[i], programStream[i]) << i;
    EXPECT_EQ(sizeof(KelvaneUnlistedProgram), unlistedProgram[0]);
    EXPECT_EQ(sizeof(KelvaneUnlistedStream), unlistedStream[0]);
    EXPECT_EQ(sizeof(KelvaneTeletextRow), teletextRow[0]);
    EXPECT_EQ(sizeof(KelvanePageInfo), pageInfo[0]);
    EXPECT_EQ(sizeof(StreamDetails), streamDetails[0]);
    EXPECT_EQ(offsetof(VideoInfo, framePeriodNum), videoInfo[6]);
    EXPECT_EQ(sizeof(VideoInfo), videoInfo[0]);
    EXPECT_EQ(sizeof(AudioInfo), audioInfo[0]);
    EXPECT_EQ(static_cast<uint32_t>(E_NO_PACKET_SYNC), 0xA0000003u);
    EXPECT_EQ(static_cast<uint32_t>(E_SCAN_INCOMPLETE), 0xA0000004u);
    EXPECT_EQ(static_cast<uint32_t>(E_TIME_BUDGET_EXCEEDED), 0xA0000005u);
    EXPECT_TRUE(FAILED(E_NO_PACKET_SYNC));
}

}  // namespace
}  // namespace kelvane::test
