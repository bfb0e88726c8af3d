// The scan's format analysis fed transport packets one by one, each in an
// allocation of exactly 188 bytes.
#include "esinfo/stream_analysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "esinfo/mpeg2_bytes.h"
#include "esinfo/ts_packets.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::Concat;
using test::MakePacket;
using test::MakePesHeader;
using test::PacketSpec;
using test::PesSpec;

Bytes RawPes(uint8_t streamId, uint8_t flags, uint8_t headerLength, Bytes rest) {
    return Concat({0x00, 0x00, 0x01, streamId, 0x00, 0x00, 0x80, flags, headerLength}, rest);
}

Bytes Pes(PesSpec shape) { return MakePesHeader(shape); }

// Payload bytes that hold no start code, so no analyser finishes on them.
Bytes Filler(size_t n, uint8_t seed) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(0x80 | ((seed + i) & 0x7F));
    return bytes;
}

// A whole MPEG-2 sequence header and extension, then zeros: 184 bytes, one
// continuation packet's payload.
Bytes SequencePayload() { return Concat(test::MainSequence(), Bytes(184 - test::MainSequence().size(), 0x00)); }

class Analysis : public testing::Test {
protected:
    void Feed(const PacketSpec& shape, const AnalysedStream& stream, StreamFindings& found) {
        Bytes packet = MakePacket(shape);
        analysis->TakePacket(packet.data(), stream, found);
    }
    void Feed(const PacketSpec& shape) { Feed(shape, stream, found); }

    std::unique_ptr<StreamAnalysis> analysis = std::make_unique<StreamAnalysis>();
    AnalysedStream stream{0, 0, 0x02, 0};
    StreamFindings found;
};

TEST_F(Analysis, FirstPtsTakenFromFirstHeaderThatCarriesOne) {
    stream.streamType = 0x06;
    Feed({true, 1, -1, Pes({0xBD})});
    EXPECT_FALSE(found.firstPtsValid);
    Feed({true, 1, -1, Pes({0xBD, 0, 2, 1000})});
    Feed({true, 1, -1, Pes({0xBD, 0, 2, 2000})});
    EXPECT_TRUE(found.firstPtsValid);
    EXPECT_EQ(found.firstPts, 1000u);
}

TEST_F(Analysis, RejectedHeaderOrNoPayloadTakesNoPts) {
    stream.streamType = 0x03;
    Feed({true, 1, -1, RawPes(0xC0, 0x80, 179, {0x21, 0, 1, 0, 1})});
    Feed({true, 2, 183, Pes({0xC0, 0, 2, 5})});
    EXPECT_FALSE(found.firstPtsValid);
}

// The declared type is only read; the analysis records 0x81 for a type 6
// stream with an AC-3 descriptor from its first PES start on.
TEST_F(Analysis, Type6WithAc3DescriptorFoundAsAc3AtFirstPesStart) {
    const AnalysedStream ac3{0, 0, 0x06, 0x81};
    const AnalysedStream privateData{0, 1, 0x06, 0};
    StreamFindings other;
    Feed({false, 1, -1, {}}, ac3, found);
    EXPECT_EQ(found.streamType, 0);
    Feed({true, 1, -1, Pes({0xBD})}, ac3, found);
    EXPECT_EQ(found.streamType, 0x81);
    Feed({true, 1, -1, Pes({0xBD})}, privateData, other);
    EXPECT_EQ(other.streamType, 0);
}

// MPEG audio is searched from the PES payload start to the packet end.
TEST_F(Analysis, MpegAudioFoundAfterPesHeader) {
    stream.streamType = 0x03;
    Feed({true, 1, -1, Concat(Pes({0xC0, 0, 2, 3600}), {0x00, 0x00, 0xFF, 0xFD, 0xA4, 0xC0})});
    EXPECT_TRUE(found.detailsComplete);
    EXPECT_EQ(found.firstPts, 3600u);
    EXPECT_EQ(found.audio.sampleRate, 48000);
    EXPECT_EQ(found.audio.layer, 2);
    EXPECT_EQ(found.audio.channels, 1);
}

// A sequence header split over a PES start and a continuation packet with
// an adaptation field, its extension's zeros going on in a third packet,
// reaches the analyser whole at the next PES start.
TEST_F(Analysis, VideoHeaderSplitOverPacketsFoundAtNextPesStart) {
    const Bytes es = Concat(Filler(170, 1), SequencePayload());
    Feed({true, 1, -1, Concat(Pes({}), Bytes(es.begin(), es.begin() + 175))});
    Feed({false, 3, 183 - 100, Bytes(es.begin() + 175, es.begin() + 275)});
    Feed({false, 1, -1, Bytes(es.begin() + 275, es.end())});
    EXPECT_FALSE(found.detailsComplete);
    Feed({true, 1, -1, Concat(Pes({}), Filler(20, 3))});
    EXPECT_TRUE(found.detailsComplete);
    EXPECT_EQ(found.video.width, 720);
    EXPECT_EQ(found.video.profile, 4);
}

TEST_F(Analysis, ContinuationBeforeAnyPesStartIsNotGathered) {
    Feed({false, 1, -1, SequencePayload()});
    Feed({true, 1, -1, Concat(Pes({}), Filler(100, 1))});
    Feed({true, 1, -1, Concat(Pes({}), Filler(100, 2))});
    EXPECT_FALSE(found.detailsComplete);
}

// 175 bytes after the PES header, then continuation payloads of 184 bytes:
// the one holding the sequence header still fits the gathering after 2780
// filler packets and no longer after 2781, when the PES packet is dropped.
TEST_F(Analysis, GatheringOfAPesPacketBeyondItsCapacityIsAbandoned) {
    static_assert(175 + 184 * 2781 <= StreamAnalysis::kGatherCapacity);
    static_assert(175 + 184 * 2782 > StreamAnalysis::kGatherCapacity);
    struct Case {
        int fillers;
        bool found;
    };
    for (const Case c : {Case{2780, true}, Case{2781, false}}) {
        SCOPED_TRACE(c.fillers);
        analysis = std::make_unique<StreamAnalysis>();
        found = {};
        Feed({true, 1, -1, Concat(Pes({}), Filler(175, 1))});
        for (int i = 0; i < c.fillers; ++i) Feed({false, 1, -1, Filler(184, 2)});
        Feed({false, 1, -1, SequencePayload()});
        Feed({true, 1, -1, Concat(Pes({}), Filler(100, 3))});
        EXPECT_EQ(found.detailsComplete, c.found);
    }
}

// Video analysis state exists for the first 20 programs and their first 50
// streams; other video streams only have their first PTS noted.
TEST_F(Analysis, VideoStreamsOutsideTheStateTableAreNotAnalysed) {
    struct Case {
        int32_t program, stream;
        bool analysed;
    };
    const Case cases[] = {
        {0, 0, true},
        {kVideoStatePrograms - 1, kVideoStateStreams - 1, true},
        {kVideoStatePrograms, 0, false},
        {0, kVideoStateStreams, false},
        {-1, 0, false},
        {0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.program << ", " << c.stream);
        const AnalysedStream video{c.program, c.stream, 0x02, 0};
        StreamFindings findings;
        const Bytes start = Concat(Pes({0xE0, 0, 2, 40}), Filler(100, 1));
        Feed({true, 1, -1, start}, video, findings);
        Feed({false, 1, -1, SequencePayload()}, video, findings);
        Feed({true, 1, -1, start}, video, findings);
        EXPECT_TRUE(findings.firstPtsValid);
        EXPECT_EQ(findings.detailsComplete, c.analysed);
    }
}

}  // namespace
}  // namespace kelvane
