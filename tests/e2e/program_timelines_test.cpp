// The timelines of a recording of many programs through IKelvane2: one read
// of the file's start serves every program, so each must still get its own
// origin, whichever program is asked first and however late its streams
// begin after the others have settled.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "e2e/library_host.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

constexpr uint64_t kWrap = uint64_t{1} << 33;
constexpr int64_t kFrame = 3600;
constexpr int32_t kPrograms = 24;
constexpr int32_t kWrappingProgram = 5;  // its frames cross the 33-bit wrap
constexpr int32_t kMissingStream = 7;    // lists a stream that never comes
constexpr int32_t kNoTimeStamps = 9;     // lists only a stream that never comes
constexpr int64_t kFramesEach = 75;      // 3 s of video a program
constexpr int64_t kStartStep = 5;        // program k starts k * 5 frames into the file

uint16_t VideoPid(int32_t program) { return static_cast<uint16_t>(0x200 + program); }
uint16_t PmtPid(int32_t program) { return static_cast<uint16_t>(0x1000 + program); }

// Its video's earliest PTS. Frames are sent in pairs swapped (as B-frames
// reorder them), so the first PTS sent is one frame later.
uint64_t Earliest(int32_t program) {
    if (program == kWrappingProgram) return kWrap - 2 * kFrame;
    return 900000 + static_cast<uint64_t>(program) * 1000000;
}

Bytes Recording() {
    TsWriter ts;
    std::vector<PatProgram> pat;
    for (int32_t p = 0; p < kPrograms; ++p) pat.push_back({static_cast<uint16_t>(p + 1), PmtPid(p)});
    const Bytes frame(150, 0x00);
    const int64_t frames = (kPrograms - 1) * kStartStep + kFramesEach;
    for (int64_t at = 0; at < frames; ++at) {
        if (at % 12 == 0) {
            ts.Section(0x0000, PatSection(1, pat));
            for (int32_t p = 0; p < kPrograms; ++p) {
                std::vector<PmtStream> streams;
                if (p != kNoTimeStamps) streams.push_back({0x02, VideoPid(p), {}});
                if (p == kMissingStream || p == kNoTimeStamps) streams.push_back({0x04, 0x300, {}});
                ts.Section(PmtPid(p), PmtSection(static_cast<uint16_t>(p + 1), VideoPid(p), streams));
            }
        }
        for (int32_t p = 0; p < kPrograms; ++p) {
            const int64_t n = at - p * kStartStep;
            if (p == kNoTimeStamps || n < 0 || n >= kFramesEach) continue;
            const uint64_t pts = (Earliest(p) + static_cast<uint64_t>((n ^ 1) * kFrame)) & (kWrap - 1);
            ts.Pes(VideoPid(p), PesPacket(0xE0, frame, pts));
        }
    }
    return ts.bytes();
}

TEST(ProgramTimelines, EveryProgramGetsItsOwnOriginFromTheOneSharedPass) {
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    const TempTsFile file(Recording());
    IKelvane* kelvane = host.NewObject();
    ASSERT_NE(kelvane, nullptr);
    void* out = nullptr;
    ASSERT_EQ(kelvane->QueryInterface(IID_IKelvane2, &out), S_OK);
    auto* kelvane2 = static_cast<IKelvane2*>(out);
    ASSERT_EQ(kelvane2->OpenFile(file.widePath().c_str()), S_OK);
    const HRESULT scan = kelvane2->ScanFile();
    ASSERT_TRUE(scan == S_OK || scan == E_SCAN_INCOMPLETE) << std::hex << scan;
    int32_t programs = 0;
    ASSERT_EQ(kelvane2->GetProgramCount(&programs), S_OK);
    ASSERT_EQ(programs, kPrograms);

    // The last program first, then the rest; the same once more after a walk
    // through the file and a Rewind.
    std::vector<int32_t> order;
    for (int32_t p = kPrograms - 1; p >= 0; --p) order.push_back(p);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int32_t p : order) {
            SCOPED_TRACE(p);
            KelvaneProgramTimeline timeline{};
            ASSERT_EQ(kelvane2->GetProgramTimeline(p, &timeline), S_OK);
            if (p == kNoTimeStamps) {
                EXPECT_EQ(timeline.originFound, 0u);
                EXPECT_EQ(timeline.originPts, 0u);
                continue;
            }
            EXPECT_EQ(timeline.originFound, 1u);
            EXPECT_EQ(timeline.originPts, Earliest(p));
        }
        KelvaneProgramTimeline outside{};
        EXPECT_EQ(kelvane2->GetProgramTimeline(kPrograms, &outside), E_INVALIDARG);
        if (round == 0) {
            EXPECT_EQ(kelvane2->AddSubtitleStream(VideoPid(kPrograms - 1), 0, 0), S_OK);
        }
        for (;;) {
            const HRESULT result = ReadNextSubtitle(kelvane2).result;
            if (FAILED(result) && result != E_TIME_BUDGET_EXCEEDED) break;
        }
        EXPECT_EQ(kelvane2->Rewind(), S_OK);
    }
    EXPECT_EQ(kelvane2->Release(), 1u);
    EXPECT_EQ(kelvane->Release(), 0u);
}

}  // namespace
}  // namespace kelvane::test
