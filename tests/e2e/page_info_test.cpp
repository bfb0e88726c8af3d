// IKelvane2 as a host sees it: the interface on the extractor object, the
// refusals of its slots, and on the real fixtures the times and layout of
// every page against what ffprobe reports for the files, and the box of the
// visible pixels (IKelvane3) against a search of the bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include "e2e/c_host.h"
#include "e2e/library_host.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

IKelvane2* Query(IKelvane* kelvane) {
    void* out = nullptr;
    return kelvane->QueryInterface(IID_IKelvane2, &out) == S_OK ? static_cast<IKelvane2*>(out) : nullptr;
}

IKelvane3* Query3(IKelvane* kelvane) {
    void* out = nullptr;
    return kelvane->QueryInterface(IID_IKelvane3, &out) == S_OK ? static_cast<IKelvane3*>(out) : nullptr;
}

// The smallest box of the pixels with an alpha above 0, by looking at all.
KelvanePixelBox SearchedBox(const uint32_t* bitmap, int32_t width, int32_t height) {
    int32_t left = width, top = height, right = 0, bottom = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if ((bitmap[y * width + x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right == 0) return KelvanePixelBox{0, 0, 0, 0};
    return KelvanePixelBox{left, top, right - left, bottom - top};
}

TEST(Kelvane2Interface, SameObjectAndItsRefusals) {
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    IKelvane* kelvane = host.NewObject();
    ASSERT_NE(kelvane, nullptr);
    IKelvane2* kelvane2 = Query(kelvane);
    ASSERT_EQ(static_cast<void*>(kelvane2), static_cast<void*>(kelvane));
    void* back = nullptr;
    ASSERT_EQ(kelvane2->QueryInterface(IID_IKelvane, &back), S_OK);
    EXPECT_EQ(back, static_cast<void*>(kelvane));
    EXPECT_EQ(kelvane->Release(), 2u);

    KelvanePageInfo info{};
    KelvaneRegionRect rect{};
    KelvaneProgramTimeline timeline{};
    EXPECT_EQ(kelvane2->GetPageInfo(&info), E_FAIL);    // no page yet
    EXPECT_EQ(CHostPageInfo(kelvane2, &info), E_FAIL);  // the same slot through the C view
    EXPECT_EQ(kelvane2->GetPageInfo(nullptr), E_POINTER);
    EXPECT_EQ(kelvane2->GetPageRegion(0, &rect), E_FAIL);
    EXPECT_EQ(kelvane2->GetPageRegion(0, nullptr), E_POINTER);
    EXPECT_EQ(kelvane2->GetProgramTimeline(0, &timeline), E_INVALIDARG);  // no catalogue
    EXPECT_EQ(kelvane2->GetProgramTimeline(0, nullptr), E_POINTER);
    EXPECT_EQ(kelvane2->Release(), 1u);
    EXPECT_EQ(kelvane->Release(), 0u);
}

struct FixtureCase {
    const char* file;
    uint16_t pid;
    uint64_t originPts;     // ffprobe's start_time of the file, 90 kHz
    uint64_t programStart;  // earliest first time stamp of the analysed video and audio streams
};

class PageInfoFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(PageInfoFixtures, TimesAndRegionsOfEveryPage) {
    const FixtureCase& c = GetParam();
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    IKelvane* kelvane = host.NewObject();
    ASSERT_NE(kelvane, nullptr);
    IKelvane2* k = Query(kelvane);
    ASSERT_NE(k, nullptr);
    IKelvane3* k3 = Query3(kelvane);
    ASSERT_NE(k3, nullptr);
    KelvanePixelBox box{};
    EXPECT_EQ(k3->GetVisibleBox(&box), E_FAIL);  // no page yet
    EXPECT_EQ(k3->GetVisibleBox(nullptr), E_POINTER);
    const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "/" + c.file;
    ASSERT_EQ(k->OpenFile(std::wstring(path.begin(), path.end()).c_str()), S_OK);
    const HRESULT scan = k->ScanFile();
    ASSERT_TRUE(scan == S_OK || scan == E_SCAN_INCOMPLETE);
    ASSERT_EQ(k->AddSubtitleStream(c.pid, 0, 0), S_OK);

    KelvaneProgramTimeline timeline{};
    ASSERT_EQ(k->GetProgramTimeline(0, &timeline), S_OK);
    EXPECT_EQ(timeline.originFound, 1u);
    EXPECT_EQ(timeline.originPts, c.originPts);
    EXPECT_EQ(timeline.programStartFound, 1u);
    EXPECT_EQ(timeline.programStart, static_cast<int64_t>(c.programStart - c.originPts));
    EXPECT_EQ(k->GetProgramTimeline(1, &timeline), E_INVALIDARG);

    int pages = 0;
    int shown = 0;
    for (;;) {
        const NextSubtitle next = ReadNextSubtitle(k);
        if (next.result == E_TIME_BUDGET_EXCEEDED) continue;
        if (FAILED(next.result)) break;
        SCOPED_TRACE(pages);
        ++pages;
        KelvanePageInfo info{};
        ASSERT_EQ(k->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.pid, next.pid);
        EXPECT_EQ(info.ptsPresent, 1u);
        EXPECT_EQ(info.timelineTime, static_cast<int64_t>(info.pts - c.originPts));
        // IKelvane's time counts from the program start on the same clock.
        EXPECT_EQ(next.timeMs, (info.timelineTime - timeline.programStart) / 90);
        EXPECT_EQ(info.displayWidth, next.width);
        EXPECT_EQ(info.displayHeight, next.height);
        EXPECT_EQ(info.windowWidth, next.width);
        EXPECT_EQ(info.windowHeight, next.height);
        EXPECT_EQ(info.pageCleared, next.pageCleared);
        EXPECT_EQ(info.reserved, 0u);
        EXPECT_EQ(info.regionCount == 0, next.pageCleared == 1);
        // Every visible pixel lies in a region shown.
        KelvaneRegionRect rects[16];
        for (int r = 0; r < info.regionCount; ++r) {
            ASSERT_EQ(k->GetPageRegion(r, &rects[r]), S_OK);
            EXPECT_GE(rects[r].left, 0);
            EXPECT_GE(rects[r].top, 0);
            EXPECT_LE(rects[r].left + rects[r].width, next.width);
            EXPECT_LE(rects[r].top + rects[r].height, next.height);
        }
        EXPECT_EQ(k->GetPageRegion(info.regionCount, &rects[0]), E_INVALIDARG);
        EXPECT_EQ(k->GetPageRegion(-1, &rects[0]), E_INVALIDARG);
        int64_t outside = 0;
        for (int32_t y = 0; y < next.height; ++y) {
            for (int32_t x = 0; x < next.width; ++x) {
                if ((next.bitmap[y * next.width + x] >> 24) == 0) continue;
                const bool inside = std::any_of(rects, rects + info.regionCount, [&](const KelvaneRegionRect& r) {
                    return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
                });
                outside += inside ? 0 : 1;
            }
        }
        EXPECT_EQ(outside, 0);
        ASSERT_EQ(k3->GetVisibleBox(&box), S_OK);
        const KelvanePixelBox searched = SearchedBox(next.bitmap, next.width, next.height);
        EXPECT_EQ(std::make_tuple(box.left, box.top, box.width, box.height),
                  std::make_tuple(searched.left, searched.top, searched.width, searched.height));
        EXPECT_EQ(box.width == 0, next.pageCleared == 1);
        shown += info.regionCount > 0 ? 1 : 0;
    }
    EXPECT_GE(pages, 4);
    EXPECT_GE(shown, 2);
    KelvanePageInfo info{};
    EXPECT_EQ(k->GetPageInfo(&info), S_OK);  // the last page stays after the end of the file
    ASSERT_EQ(k->Rewind(), S_OK);
    EXPECT_EQ(k->GetPageInfo(&info), E_FAIL);
    EXPECT_EQ(k3->GetVisibleBox(&box), E_FAIL);
    EXPECT_EQ(k3->Release(), 2u);
    EXPECT_EQ(k->Release(), 1u);
    EXPECT_EQ(kelvane->Release(), 0u);
}

// ffprobe 5.1's start_time of each file (the 208-byte file, which ffprobe
// does not read, has the streams of the 204-byte one).
const FixtureCase kFixtures[] = {
    {"h264_mp2_ac3_dvbsub.ts", 0x103, 126000, 126000},
    {"mpeg2_ac3desc_2subs.ts", 0x102, 129120, 129120},
    {"mpeg2_ac3desc_2subs.ts", 0x103, 129120, 129120},
    {"mpeg2_latm_dvbsub_192.ts", 0x1E3, 127680, 129600},  // the LATM audio is not analysed by the scan
    {"mpeg2_latm_dvbsub_204.ts", 0x1E3, 127680, 127680},
    {"mpeg2_latm_dvbsub_208.ts", 0x1E3, 127680, 127680},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, PageInfoFixtures, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             const std::string file = info.param.file;
                             return file.substr(0, file.find('.')) + "_" + std::to_string(info.param.pid);
                         });

}  // namespace
}  // namespace kelvane::test
