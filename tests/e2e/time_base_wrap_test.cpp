// Page times when the 33-bit clock wraps between the first time stamps of
// a program's streams: the video's comes just before the wrap and the
// audio's after it, so the audio's is the smaller number but the later
// stamp. The pages must come at the times of the same recording without
// the wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dvbsub/segment_builder.h"
#include "e2e/library_host.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kPmtPid = 0x100;
constexpr uint16_t kVideoPid = 0x101;
constexpr uint16_t kAudioPid = 0x102;
constexpr uint16_t kSubtitlePid = 0x103;
constexpr uint64_t kPtsMask = (uint64_t{1} << 33) - 1;

// Video from videoPts, audio 2 s later, subtitle pages 0.4 s and 3 s after
// the video's first stamp; every stamp taken modulo 2^33.
Bytes Recording(uint64_t videoPts) {
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, kPmtPid}}));
    ts.Section(kPmtPid, PmtSection(1, kVideoPid,
                                   {{0x02, kVideoPid, {}},
                                    {0x03, kAudioPid, {}},
                                    {0x06, kSubtitlePid, SubtitlingDescriptor({{"eng", 0x10, kPage, kPage}})}}));
    const Bytes filler(100, 0x00);
    ts.Pes(kVideoPid, PesPacket(0xE0, filler, videoPts & kPtsMask));
    const Bytes page = PesData({PageCompositionSegment({}), EndOfDisplaySet()});
    ts.Pes(kSubtitlePid, PesPacket(0xBD, page, (videoPts + 36000) & kPtsMask));
    ts.Pes(kAudioPid, PesPacket(0xC0, filler, (videoPts + 180000) & kPtsMask));
    ts.Pes(kSubtitlePid, PesPacket(0xBD, page, (videoPts + 270000) & kPtsMask));
    while (ts.bytes().size() < 200000) ts.Null(64);
    return ts.bytes();
}

std::vector<int32_t> PageTimes(const LibraryHost& host, const Bytes& image) {
    const TempTsFile file(image);
    IKelvane* kelvane = host.NewObject();
    std::vector<int32_t> times;
    if (kelvane == nullptr) return times;
    EXPECT_EQ(kelvane->OpenFile(file.widePath().c_str()), S_OK);
    kelvane->ScanFile();
    EXPECT_EQ(kelvane->AddSubtitleStream(kSubtitlePid, 0, 0), S_OK);
    for (;;) {
        const NextSubtitle next = ReadNextSubtitle(kelvane);
        if (next.result == E_FAIL) break;
        if (next.result == S_OK) times.push_back(next.timeMs);
    }
    EXPECT_EQ(kelvane->Release(), 0u);
    return times;
}

TEST(TimeBaseWrap, PagesComeAtTheTimesOfTheSameRecordingWithoutTheWrap) {
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    const std::vector<int32_t> expected = {400, 3000};
    EXPECT_EQ(PageTimes(host, Recording(900000)), expected);
    // The wrap 1 s after the video's first stamp, between it and the audio's.
    EXPECT_EQ(PageTimes(host, Recording(kPtsMask + 1 - 90000)), expected);
    // The wrap between the first page and the audio's first stamp.
    EXPECT_EQ(PageTimes(host, Recording(kPtsMask + 1 - 72000)), expected);
}

}  // namespace
}  // namespace kelvane::test
