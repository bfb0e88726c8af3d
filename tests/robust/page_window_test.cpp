// The display window that GetPageInfo reports lies inside the page: for a
// window that reaches beyond its display, and for a display definition
// that the memory budget refuses.
#include <gtest/gtest.h>

#include <vector>

#include "dvbsub/segment_builder.h"
#include "extract/channel_budget.h"
#include "robust/host_session.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kPmtPid = 0x0100;
constexpr uint16_t kFirstPid = 0x0200;

// A PAT and a PMT of streams DVB subtitle streams, one PES packet a stream
// with the page after before, and null packets.
Bytes StreamsFile(int streams, const Bytes& before) {
    std::vector<PmtStream> listed;
    for (int i = 0; i < streams; ++i) {
        listed.push_back({0x06, static_cast<uint16_t>(kFirstPid + i), SubtitlingDescriptor({{"eng", 0x10, 1, 1}})});
    }
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, kPmtPid}}));
    ts.Section(kPmtPid, PmtSection(1, 0x1FFF, listed));
    RegionSpec region;
    const Bytes page =
        PesData({before, PageCompositionSegment({{1, 10, 10}}), RegionCompositionSegment(region), EndOfDisplaySet()});
    for (int i = 0; i < streams; ++i) ts.Pes(static_cast<uint16_t>(kFirstPid + i), PesPacket(0xBD, page, 90000));
    ts.Null(20);  // a run of packets the size probe recognises
    return ts.bytes();
}

// Every page's info, each checked to keep its window inside the page.
int PagesWithTheirWindowInside(const Bytes& image, int streams) {
    TempTsFile file(image);
    IKelvane* object = NewExtractor();
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return 0;
    const IKelvaneVtbl& m = *object->lpVtbl;
    void* out = nullptr;
    EXPECT_EQ(m.QueryInterface(object, &IID_IKelvane2, &out), S_OK);
    IKelvane2* object2 = static_cast<IKelvane2*>(out);
    m.Release(object);
    EXPECT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
    EXPECT_TRUE(IsScanResult(m.ScanFile(object)));
    for (int i = 0; i < streams; ++i) EXPECT_EQ(m.AddSubtitleStream(object, kFirstPid + i, 0, 0), S_OK);
    int pages = 0;
    for (int calls = 0; calls < streams + 4; ++calls) {
        const PageRecord page = NextPageRecord(object, false);
        if (page.result == E_FAIL) break;
        if (page.result != S_OK) continue;
        KelvanePageInfo info{};
        EXPECT_EQ(object2->lpVtbl->GetPageInfo(object2, &info), S_OK);
        EXPECT_EQ(info.displayWidth, page.width);
        EXPECT_EQ(info.displayHeight, page.height);
        EXPECT_GE(info.windowLeft, 0);
        EXPECT_GE(info.windowTop, 0);
        EXPECT_LE(info.windowLeft + info.windowWidth, info.displayWidth) << page.pid;
        EXPECT_LE(info.windowTop + info.windowHeight, info.displayHeight) << page.pid;
        ++pages;
    }
    EXPECT_EQ(m.Release(object), 0u);
    return pages;
}

TEST(PageWindow, AWindowBeyondItsDisplayEndsAtTheDisplaysEdges) {
    // 720 x 576 display, window from (8, 8) to (7999, 7999).
    const Bytes display = Segment(0x14, {0x08, 0x02, 0xCF, 0x02, 0x3F, 0, 8, 0x1F, 0x3F, 0, 8, 0x1F, 0x3F});
    EXPECT_EQ(PagesWithTheirWindowInside(StreamsFile(1, display), 1), 1);
}

// More streams of 4096 x 4096 pages than the budget of large pages holds:
// the pages beyond it stay 720 x 576, and so does their window.
TEST(PageWindow, ADisplayDefinitionRefusedForMemoryLeavesTheWindowOfThePage) {
    const int streams = static_cast<int>((kChannelMemory / 2) / (size_t{4096} * 4096 * 4)) + 2;
    const Bytes display = Segment(0x14, DisplayDefinitionBody(4096, 4096));
    EXPECT_EQ(PagesWithTheirWindowInside(StreamsFile(streams, display), streams), streams);
}

}  // namespace
}  // namespace kelvane::test
