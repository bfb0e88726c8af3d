// Files of more streams than the object's memory budget holds: every page
// of every registered stream either comes out or is refused with its PID,
// and memory stays within the budget.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "dvbsub/segment_builder.h"
#include "dvbsub/subtitle_decoder.h"
#include "extract/channel_budget.h"
#include "robust/allocation_meter.h"
#include "robust/host_session.h"
#include "support/ts_writer.h"
#include "teletext/teletext_units.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kPmtPid = 0x0100;
constexpr uint16_t kFirstPid = 0x0200;
constexpr size_t MiB = 1024 * 1024;
// The object itself: the catalogue, its analysis buffers, the scan chunk
// and the file buffer.
constexpr size_t kObjectCeiling = 4 * MiB;

// The teletext PES data builder, whose name the DVB segment builder's
// function hides.
using TeletextPes = class PesData;

// GetNextSubtitle once, from marks the answer must overwrite.
NextSubtitle Next(IKelvane* object) {
    NextSubtitle marks;
    marks.pid = 0xFFFFFFFF;
    marks.progress = -1;
    return ReadNextSubtitle(object, marks);
}

// A PAT and PMTs listing count streams of stream_type 0x06 on the PIDs from
// kFirstPid on, perProgram to a program (count a multiple of it), each
// stream with the one ES_info descriptor given.
void WriteManyStreamsPsi(TsWriter& ts, int count, int perProgram, const Bytes& descriptor) {
    std::vector<PatProgram> programs;
    for (int p = 0; p < count / perProgram; ++p) {
        programs.push_back({static_cast<uint16_t>(p + 1), static_cast<uint16_t>(kPmtPid + p)});
    }
    ts.Section(0x0000, PatSection(1, programs));
    for (int p = 0; p < count / perProgram; ++p) {
        std::vector<PmtStream> listed;
        for (int i = p * perProgram; i < (p + 1) * perProgram; ++i) {
            listed.push_back({0x06, static_cast<uint16_t>(kFirstPid + i), descriptor});
        }
        ts.Section(static_cast<uint16_t>(kPmtPid + p), PmtSection(static_cast<uint16_t>(p + 1), 0x1FFF, listed));
    }
}

// 420 DVB subtitle streams, one page each: the first streams take the
// budget, every later one answers E_OUTOFMEMORY, naming its PID and the
// progress, for each of its packets until the end of the file.
TEST(StreamBudget, EveryRefusedPageOfManyDvbStreamsNamesItsPid) {
    constexpr int kStreams = 420;
    constexpr int kPerProgram = 30;  // what one PMT section holds
    static_assert(kStreams * kDefaultBitmapBytes > kChannelMemory, "more streams than the budget holds");
    TsWriter ts;
    WriteManyStreamsPsi(ts, kStreams, kPerProgram, SubtitlingDescriptor({{"eng", 0x10, 1, 1}}));
    const Bytes page = PesData({PageCompositionSegment({}), EndOfDisplaySet()});
    for (int i = 0; i < kStreams; ++i) ts.Pes(static_cast<uint16_t>(kFirstPid + i), PesPacket(0xBD, page, 90000));
    TempTsFile file(ts.bytes());

    AllocationMeter::Mark();
    const size_t before = AllocationMeter::LiveBytes();
    IKelvane* object = NewExtractor();
    ASSERT_NE(object, nullptr);
    const IKelvaneVtbl& m = *object->lpVtbl;
    ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
    ASSERT_TRUE(IsScanResult(m.ScanFile(object)));
    for (int i = 0; i < kStreams; ++i) ASSERT_EQ(m.AddSubtitleStream(object, kFirstPid + i, 0, 0), S_OK);

    std::map<uint32_t, HRESULT> answered;
    int32_t lastProgress = 0;
    for (int calls = 0; calls < 2 * kStreams; ++calls) {
        const NextSubtitle answer = Next(object);
        if (answer.result == E_FAIL) break;
        ASSERT_TRUE(answer.result == S_OK || answer.result == E_OUTOFMEMORY) << std::hex << answer.result;
        ASSERT_GE(answer.pid, kFirstPid);
        ASSERT_LT(answer.pid, kFirstPid + kStreams);
        EXPECT_TRUE(answered.emplace(answer.pid, answer.result).second) << answer.pid;
        EXPECT_GE(answer.progress, lastProgress);
        lastProgress = answer.progress;
    }
    EXPECT_EQ(answered.size(), static_cast<size_t>(kStreams));
    int refused = 0;
    for (const auto& [pid, result] : answered) refused += result == E_OUTOFMEMORY ? 1 : 0;
    EXPECT_GT(refused, 0);  // the budget does not hold 420 streams' page bitmaps
    EXPECT_LE(AllocationMeter::PeakBytes() - before, kObjectCeiling + kChannelMemory);
    EXPECT_EQ(m.Release(object), 0u);
}

// 4000 teletext PIDs, one subtitle page each, every PID registered: the
// registrations cost a small record each, and pumping the file stays in
// the budget with every page coming out: PES packets of a few hundred
// bytes keep each channel's PES buffer at its first size.
TEST(StreamBudget, ManyTeletextPidsDrawOnTheBudgetFromTheirFirstPacket) {
    constexpr int kPids = 4000;
    constexpr int kPerProgram = 80;  // what one PMT section holds
    constexpr size_t kPerRegistration = 1024;
    // A channel that received packets: its assembler with the first PES
    // buffer, and the teletext decoder with the store of its one page.
    constexpr size_t kPerChannel = 16 * 1024;
    TsWriter ts;
    WriteManyStreamsPsi(ts, kPids, kPerProgram, TeletextDescriptor({{"eng", 2, 0, 0x88}}));
    Header shown;
    Header next;
    next.page = 0x89;  // its header ends page 888
    for (int i = 0; i < kPids; ++i) {
        const uint16_t pid = static_cast<uint16_t>(kFirstPid + i);
        ts.Pes(pid, PesPacket(0xBD, TeletextPes().Add(HeaderPacket(shown)).Add(RowPacket(0, 22, Boxed("Hello"))).bytes,
                              90000));
        ts.Pes(pid, PesPacket(0xBD, TeletextPes().Add(HeaderPacket(next)).bytes, 180000));
    }
    TempTsFile file(ts.bytes());

    AllocationMeter::Mark();
    const size_t before = AllocationMeter::LiveBytes();
    IKelvane* object = NewExtractor();
    ASSERT_NE(object, nullptr);
    const IKelvaneVtbl& m = *object->lpVtbl;
    ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
    ASSERT_TRUE(IsScanResult(m.ScanFile(object)));
    void* queried = nullptr;
    ASSERT_EQ(m.QueryInterface(object, &IID_IKelvane2, &queried), S_OK);
    IKelvane2* object2 = static_cast<IKelvane2*>(queried);
    const size_t scanned = AllocationMeter::LiveBytes();
    AllocationMeter::Mark();
    for (int i = 0; i < kPids; ++i) ASSERT_EQ(object2->lpVtbl->AddTeletextPage(object2, kFirstPid + i, 0, 0x88), S_OK);
    ASSERT_LE(AllocationMeter::PeakBytes() - scanned, kPids * kPerRegistration);

    std::set<uint32_t> delivered;
    for (int calls = 0; calls < 4 * kPids; ++calls) {
        const NextSubtitle answer = Next(object);
        if (answer.result == E_FAIL) break;
        ASSERT_EQ(answer.result, S_OK) << std::hex << answer.result;
        ASSERT_GE(answer.pid, kFirstPid);
        ASSERT_LT(answer.pid, kFirstPid + kPids);
        delivered.insert(answer.pid);
    }
    EXPECT_EQ(delivered.size(), static_cast<size_t>(kPids));
    const size_t peak = AllocationMeter::PeakBytes() - before;
    EXPECT_LE(peak, kObjectCeiling + kChannelMemory);
    EXPECT_LE(peak, kObjectCeiling + kPids * (kPerRegistration + kPerChannel));
    object2->lpVtbl->kelvane.Release(reinterpret_cast<IKelvane*>(object2));
    EXPECT_EQ(m.Release(object), 0u);
}

}  // namespace
}  // namespace kelvane::test
