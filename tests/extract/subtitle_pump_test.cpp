#include "extract/subtitle_pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "catalog/program_catalog.h"
#include "extract/subtitle_registration.h"
#include "platform/input_file.h"
#include "support/ts_writer.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::TsWriter;

constexpr uint16_t kPid = 0x103;
constexpr uint16_t kPageId = 1;
constexpr uint64_t kBase = 900000;

// PES packet data of EN 300 743 subtitling segments, data_identifier first.
Bytes EndOfDisplaySet(uint16_t pageId = kPageId) {
    return {0x20, 0x00, 0x0F, 0x80, static_cast<uint8_t>(pageId >> 8), static_cast<uint8_t>(pageId), 0x00, 0x00, 0xFF};
}
Bytes PageComposition(uint8_t timeOut, uint16_t pageId = kPageId) {
    return {0x20, 0x00,    0x0F, 0x10, static_cast<uint8_t>(pageId >> 8), static_cast<uint8_t>(pageId), 0x00,
            0x02, timeOut, 0x00, 0xFF};
}
Bytes NotSubtitleData() { return {0x21, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF}; }

void WritePes(TsWriter& ts, uint16_t pid, const Bytes& data, std::optional<uint64_t> pts) {
    ts.Pes(pid, test::PesPacket(0xBD, data, pts));
}

// Fake tick counter: every read moves it on by tickStep.
uint32_t fakeNow = 0;
uint32_t tickStep = 0;
uint32_t FakeTicks() { return fakeNow += tickStep; }

constexpr int32_t kUntouched = -12345;

struct Outputs {
    uint32_t pid = 0xDEAD;
    int32_t timeMs = kUntouched;
    uint8_t pageTimeOut = 0xEE;
    uint32_t pageCleared = 0xDEAD;
    uint32_t* bitmap = nullptr;
    int32_t width = kUntouched;
    int32_t height = kUntouched;
    int32_t progress = kUntouched;

    SubtitleOutputs Pointers() {
        return {&pid, &timeMs, &pageTimeOut, &pageCleared, &bitmap, &width, &height, &progress};
    }
};

using O = PumpOutcome;

struct Expected {
    PumpOutcome result;
    int32_t timeMs;
    uint8_t pageTimeOut;
};

class SubtitlePumpTest : public ::testing::Test {
protected:
    SubtitlePumpTest() {
        ProgramEntry program;
        program.streams.resize(4);
        program.streams[0].pid = 0x100;
        program.streams[0].found.firstPts = kBase;
        program.streams[0].found.firstPtsValid = true;
        program.streams[1].pid = kPid;
        program.streams[1].subtitling = {SubtitlingEntry{{'e', 'n', 'g', 0}, 0x10, kPageId, kPageId},
                                         SubtitlingEntry{{'f', 'r', 'a', 0}, 0x10, 2, 2}};
        program.streams[2].pid = 0x104;  // no subtitling descriptor
        program.streams[3].pid = 0x105;
        program.streams[3].subtitling = {SubtitlingEntry{{'d', 'e', 'u', 0}, 0x10, 3, 3}};
        catalog = ProgramCatalog(CatalogRecords{{}, {std::move(program)}, {}});
        fakeNow = 0;
        tickStep = 0;
    }

    void Open(const TsWriter& ts, int32_t dataStart = 0) {
        temp = std::make_unique<test::TempTsFile>(ts.bytes());
        ASSERT_TRUE(file.Open(temp->widePath().c_str()));
        fileSize = static_cast<int64_t>(ts.bytes().size());
        readPosition = dataStart;
        packetExtra = ts.packetSize() - 188;
    }

    void Register(uint16_t pid) { ASSERT_TRUE(AddSubtitleStream(channels, catalog, pid, 0, 0, budget)); }

    PumpOutcome Next(Outputs& out, uint32_t startTick = 0) {
        return GetNextSubtitle(PacketSource{file, readPosition, packetExtra, fileSize}, channels, out.Pointers(),
                               startTick, FakeTicks);
    }

    void ExpectSequence(const std::vector<Expected>& sequence) {
        for (const Expected& e : sequence) {
            Outputs out;
            ASSERT_EQ(Next(out), e.result);
            EXPECT_EQ(out.pid, kPid);
            EXPECT_EQ(out.timeMs, e.timeMs);
            EXPECT_EQ(out.pageTimeOut, e.pageTimeOut);
        }
    }

    ProgramCatalog catalog;
    ChannelBudget budget;
    std::vector<SubtitleChannel> channels;
    std::unique_ptr<test::TempTsFile> temp;
    InputFile file;
    int64_t readPosition = 0;
    int32_t packetExtra = 0;
    int64_t fileSize = 0;
};

TEST_F(SubtitlePumpTest, DeliversEachDecodedPesThenFailsAtTheEndUntilRewind) {
    TsWriter ts;
    ts.Null(3);
    WritePes(ts, kPid, PageComposition(7), kBase + 90000);
    ts.Null(2);
    WritePes(ts, kPid, EndOfDisplaySet(), kBase + 180000);
    WritePes(ts, kPid, NotSubtitleData(), kBase + 270000);
    WritePes(ts, kPid, EndOfDisplaySet(), std::nullopt);
    ts.Null(1);
    Open(ts);
    Register(kPid);
    const std::vector<Expected> sequence = {{O::NoEndOfDisplaySet, 1000, 7},
                                            {O::EndOfDisplaySet, 2000, 0xEE},
                                            {O::NotSubtitleData, kUntouched, 0xEE},
                                            {O::EndOfDisplaySet, 2000, 0xEE}};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Outputs first;
        ASSERT_EQ(Next(first), O::NoEndOfDisplaySet);
        EXPECT_EQ(first.bitmap, channels[0].decoder->Pixels());
        EXPECT_EQ(first.width, 720);
        EXPECT_EQ(first.height, 576);
        EXPECT_EQ(first.pageCleared, 1u);
        EXPECT_EQ(first.progress, 4 * 188 * 1000 / fileSize);
        EXPECT_EQ(first.timeMs, 1000);
        ExpectSequence({sequence.begin() + 1, sequence.end()});
        for (int i = 0; i < 2; ++i) {
            Outputs end;
            EXPECT_EQ(Next(end), O::EndOfFile);
            EXPECT_EQ(end.pid, 0xDEADu);
            EXPECT_EQ(end.progress, kUntouched);
            EXPECT_EQ(end.bitmap, nullptr);
        }
        Rewind(file, readPosition, 0, channels);
    }
}

TEST_F(SubtitlePumpTest, FirstChannelOfAPidTakesAllItsPackets) {
    TsWriter ts;
    WritePes(ts, kPid, EndOfDisplaySet(), kBase);
    WritePes(ts, kPid, EndOfDisplaySet(), kBase + 9000);
    Open(ts);
    Register(kPid);
    Register(kPid);
    ExpectSequence({{O::EndOfDisplaySet, 0, 0xEE}, {O::EndOfDisplaySet, 100, 0xEE}});
    // The second channel of the PID never got a packet, nor any buffer.
    EXPECT_EQ(channels[1].assembler, nullptr);
    EXPECT_EQ(channels[1].decoder, nullptr);
}

// Buffers the budget cannot hold: each packet of the PID is refused with
// the PID and the progress, until the budget has room again.
TEST_F(SubtitlePumpTest, ABufferRefusedForMemoryNamesItsPid) {
    TsWriter ts;
    ts.Null(1);
    WritePes(ts, kPid, EndOfDisplaySet(), kBase);
    WritePes(ts, kPid, EndOfDisplaySet(), kBase + 9000);
    Open(ts);
    Register(kPid);
    const size_t held = budget.whole.Available();
    budget.whole.Take(held);
    Outputs refused;
    ASSERT_EQ(Next(refused), O::MemoryRefused);
    EXPECT_EQ(refused.pid, kPid);
    EXPECT_EQ(refused.progress, 2 * 188 * 1000 / fileSize);
    EXPECT_EQ(refused.bitmap, nullptr);
    EXPECT_EQ(channels[0].assembler, nullptr);
    budget.whole.Give(held);
    ExpectSequence({{O::EndOfDisplaySet, 100, 0xEE}});
}

TEST_F(SubtitlePumpTest, PesPacketsThatCannotBeDecodedAreSkippedAndCleared) {
    TsWriter ts;
    WritePes(ts, 0x104, Bytes(300, 0x20), kBase);  // no subtitling descriptor
    WritePes(ts, 0x1FE, Bytes(300, 0x20), kBase);  // not in the catalogue, not subtitle_stream_id 0
    WritePes(ts, 0x104, EndOfDisplaySet(), kBase);
    WritePes(ts, 0x1FE, Bytes{0x10, 0x02, 0x2C}, kBase);  // not in the catalogue, teletext
    WritePes(ts, kPid, EndOfDisplaySet(), kBase + 90);
    Open(ts);
    Register(0x104);
    Register(0x1FE);
    Register(kPid);
    ExpectSequence({{O::EndOfDisplaySet, 1, 0xEE}});
    for (int i : {0, 1}) {
        EXPECT_EQ(channels[i].assembler->length, 0);
    }
}

// A PID that no PMT lists is decoded when its PES carry DVB subtitles, with
// the segments of every page_id; its times count from its first page.
TEST_F(SubtitlePumpTest, UnlistedPidCarryingDvbSubtitlesIsDecodedWithEveryPageId) {
    TsWriter ts;
    WritePes(ts, 0x1FE, EndOfDisplaySet(7), kBase + 900);
    WritePes(ts, 0x1FE, EndOfDisplaySet(0x152), kBase + 1800);
    Open(ts);
    Register(0x1FE);
    for (const int32_t timeMs : {0, 10}) {
        Outputs out;
        ASSERT_EQ(Next(out), O::EndOfDisplaySet);
        EXPECT_EQ(out.pid, 0x1FEu);
        EXPECT_EQ(out.timeMs, timeMs);
        EXPECT_EQ(channels[0].decoded.timelineTime, timeMs * 90);
    }
}

TEST_F(SubtitlePumpTest, DecodesWithThePageIdsOfTheFirstSubtitlingEntry) {
    TsWriter ts;
    WritePes(ts, kPid, EndOfDisplaySet(2), kBase);
    WritePes(ts, kPid, EndOfDisplaySet(1), kBase);
    Open(ts);
    Register(kPid);
    ExpectSequence({{O::NoEndOfDisplaySet, 0, 0xEE}, {O::EndOfDisplaySet, 0, 0xEE}});
}

TEST_F(SubtitlePumpTest, TimeBudgetStopsAfterMoreThan3000Ms) {
    struct Case {
        const char* name;
        uint32_t startTick;
        uint32_t step;
        int64_t clockReads;
    };
    const Case cases[] = {
        {"1000 ms a clock read", 0, 1000, 4},
        {"3000 ms exactly is still within", 0, 3000, 2},
        {"tick counter wraps", 0xFFFFF000u, 1000, 4},
        {"lock waited for", 0, 3001, 1},
    };
    TsWriter ts;
    ts.Null(5 * kPacketsPerClockRead);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channels.clear();
        file.Close();
        file.ClearState();
        Open(ts);
        Register(kPid);
        fakeNow = c.startTick;
        tickStep = c.step;
        Outputs out;
        ASSERT_EQ(Next(out, c.startTick), O::TimeBudgetSpent);
        // The clock is read once every kPacketsPerClockRead packets.
        const int64_t packetsRead = c.clockReads * kPacketsPerClockRead;
        EXPECT_EQ(readPosition, packetsRead * 188);
        EXPECT_EQ(out.progress, packetsRead * 188 * 1000 / fileSize);
        EXPECT_EQ(out.pid, 0xDEADu);
    }
}

TEST_F(SubtitlePumpTest, AfterTheBudgetTheNextCallGoesOnWithTheNextPacket) {
    // A PES packet that is not subtitle data, 64 packets of other PIDs, the
    // first of them where the first clock read ends the call, then a display
    // set: every call goes on where the one before stopped.
    const int64_t k = kPacketsPerClockRead;
    TsWriter ts;
    ts.Null(k - 2);
    ts.Pes(kPid, test::PesPacket(0xBD, Bytes(400, 0x20), kBase));
    ts.Null(k);
    WritePes(ts, kPid, EndOfDisplaySet(), kBase);
    Open(ts);
    Register(kPid);
    tickStep = 4000;
    struct Step {
        PumpOutcome result;
        int64_t packetsRead;
    };
    const Step steps[] = {{O::TimeBudgetSpent, k},
                          {O::NotSubtitleData, k + 1},
                          {O::TimeBudgetSpent, 2 * k + 1},
                          {O::EndOfDisplaySet, 2 * k + 2}};
    for (const Step& step : steps) {
        Outputs out;
        ASSERT_EQ(Next(out, fakeNow), step.result);
        EXPECT_EQ(readPosition, step.packetsRead * 188);
    }
}

TEST_F(SubtitlePumpTest, NoChannelReadsToTheEndOfTheFile) {
    TsWriter ts;
    WritePes(ts, kPid, EndOfDisplaySet(), kBase);
    ts.Null(20);
    Open(ts);
    Outputs out;
    EXPECT_EQ(Next(out), O::EndOfFile);
    EXPECT_EQ(out.progress, kUntouched);
}

TEST_F(SubtitlePumpTest, ProgressInPerMilleOfTheFileSize) {
    struct Case {
        std::optional<int64_t> fileSize;  // none: the file's own
        int32_t progress;
    };
    TsWriter ts;
    ts.Null(5000);
    WritePes(ts, kPid, EndOfDisplaySet(), kBase);
    ts.Null(4999);
    ASSERT_EQ(ts.bytes().size(), 1880000u);
    for (const Case& c : {Case{std::nullopt, 500}, Case{0, 0}, Case{-1, 0}, Case{470094, 2000}}) {
        SCOPED_TRACE(c.progress);
        channels.clear();
        file.Close();
        file.ClearState();
        Open(ts);
        fileSize = c.fileSize.value_or(fileSize);
        Register(kPid);
        Outputs out;
        ASSERT_EQ(Next(out), O::EndOfDisplaySet);
        EXPECT_EQ(readPosition, 940188);
        EXPECT_EQ(out.progress, c.progress);
    }
}

// A PES packet that announced no length ends at the next start, whose first
// packet is then held over: when that one packet is a whole PES packet it is
// delivered by the next call, before any packet is read, and so is every
// one-packet PES packet after it at its own packet. The last PES packet,
// announcing no length, ends with the file.
TEST_F(SubtitlePumpTest, PesPacketsAfterAnUnboundedOneAreDeliveredAtTheirOwnPackets) {
    TsWriter ts;
    Bytes page = PageComposition(3);
    page.insert(page.end() - 1, 300, 0xFF);  // stuffing after the segment: two packets
    ts.Pes(kPid, test::PesPacket(0xBD, page, kBase + 90000, std::nullopt, true));
    ts.Null(3);
    WritePes(ts, kPid, EndOfDisplaySet(), kBase + 180000);
    ts.Null(3);
    WritePes(ts, kPid, PageComposition(4), kBase + 270000);
    ts.Null(3);
    ts.Pes(kPid, test::PesPacket(0xBD, EndOfDisplaySet(), kBase + 360000, std::nullopt, true));
    ts.Null(3);
    Open(ts);
    Register(kPid);
    struct Step {
        Expected expected;
        int64_t readPosition;  // after the call, in packets
    };
    const Step steps[] = {
        {{O::NoEndOfDisplaySet, 1000, 3}, 6},
        {{O::EndOfDisplaySet, 2000, 0xEE}, 6},
        {{O::NoEndOfDisplaySet, 3000, 4}, 10},
        {{O::EndOfDisplaySet, 4000, 0xEE}, 18},  // at the end of the file
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected.timeMs);
        ExpectSequence({step.expected});
        EXPECT_EQ(readPosition, step.readPosition * 188);
    }
    Outputs out;
    EXPECT_EQ(Next(out), O::EndOfFile);
    EXPECT_EQ(Next(out), O::EndOfFile);
}

// A PES packet of three transport packets, one of which lies across the end
// of what the file stream has buffered (its first 256 KiB): each packet is
// read whole, whether it is taken from the buffer in place or copied.
TEST_F(SubtitlePumpTest, PacketsAcrossTheEndOfTheFileBufferAreReadWhole) {
    // First a segment of 480 bytes of a type the decoder skips.
    const Bytes skipped = {0x20, 0x00, 0x0F, 0x40, 0x00, static_cast<uint8_t>(kPageId), 0x01, 0xE0};
    Bytes data(skipped.size() + 480, 0xAA);
    std::copy(skipped.begin(), skipped.end(), data.begin());
    const Bytes page = PageComposition(9);
    data.insert(data.end(), page.begin() + 2, page.end() - 1);
    const Bytes end = EndOfDisplaySet();
    data.insert(data.end(), end.begin() + 2, end.end());
    constexpr int kStraddling = 262144 / 188;  // the packet that holds byte 262144
    for (int nulls = kStraddling - 2; nulls <= kStraddling; ++nulls) {
        SCOPED_TRACE(nulls);
        TsWriter ts;
        ts.Null(nulls);
        WritePes(ts, kPid, data, kBase + 90000);
        WritePes(ts, kPid, EndOfDisplaySet(), kBase + 180000);
        channels.clear();
        file.Close();
        file.ClearState();
        Open(ts);
        Register(kPid);
        ExpectSequence({{O::EndOfDisplaySet, 1000, 9}, {O::EndOfDisplaySet, 2000, 0xEE}});
        EXPECT_EQ(readPosition, (nulls + 4) * 188);
    }
}

// The last packet completes a PES packet: with 4-byte prefixes no bytes
// follow it, and it still counts.
TEST_F(SubtitlePumpTest, OnlyTheFirst188BytesOfLongerPacketsAreLookedAt) {
    for (int size : {192, 204, 208}) {
        SCOPED_TRACE(size);
        TsWriter ts(size, 0x47);
        ts.Null(2);
        WritePes(ts, kPid, PageComposition(3), kBase + 90000);
        ts.Pes(kPid, test::PesPacket(0xBD, Bytes(500, 0x20), kBase + 180000));
        WritePes(ts, kPid, EndOfDisplaySet(), kBase + 270000);
        channels.clear();
        file.Close();
        file.ClearState();
        Open(ts, size == 192 ? 4 : 0);
        Register(kPid);
        ExpectSequence({{O::NoEndOfDisplaySet, 1000, 3},
                        {O::NotSubtitleData, kUntouched, 0xEE},
                        {O::EndOfDisplaySet, 3000, 0xEE}});
        Outputs out;
        EXPECT_EQ(Next(out), O::EndOfFile);
    }
}

}  // namespace
}  // namespace kelvane
