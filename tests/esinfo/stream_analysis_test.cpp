// The scan's format analysis fed transport packets one by one, each in an
// allocation of exactly 188 bytes.
#include "esinfo/stream_analysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "esinfo/bit_writer.h"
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

// An H.264 SPS of profile_idc 66 for a picture of the given macroblocks,
// with a VUI that sets only pic_struct_present_flag, closed by an access
// unit delimiter.
Bytes SpsUnit(uint32_t widthMbs, uint32_t heightMbs) {
    test::BitWriter w;
    w.Bits(0x67, 8).Bits(66, 8).Bits(0, 8).Bits(30, 8).Ue(0).Ue(0).Ue(2).Ue(1).Bit(0);
    w.Ue(widthMbs - 1).Ue(heightMbs - 1).Bit(1).Bit(1).Bit(0).Bit(1);
    w.Bit(0).Bit(0).Bit(0).Bit(0).Bit(0).Bit(0).Bit(0).Bit(1).Bit(0);
    return Concat({{0x00, 0x00, 0x00, 0x01}, test::Escape(w.Rbsp()), {0x00, 0x00, 0x01, 0x09, 0xF0}});
}

// An SEI NAL unit with a pic_timing message of pic_struct only (no HRD).
Bytes PicTimingUnit(uint8_t picStruct) {
    return {0x00, 0x00, 0x00, 0x01, 0x06, 0x01, 0x01, static_cast<uint8_t>(picStruct << 4),
            0x80, 0x00, 0x00, 0x01, 0x09, 0xF0};
}

// A picture header with its picture coding extension (ISO/IEC 13818-2 6.2.3.1).
Bytes PictureWithExtension(bool topFieldFirst, bool progressiveFrame) {
    return {0x00,
            0x00,
            0x01,
            0x00,
            0x00,
            0x0F,
            0xFF,
            0xF8,
            0x00,
            0x00,
            0x01,
            0xB5,
            0x8F,
            0xFF,
            0xF3,
            static_cast<uint8_t>(topFieldFirst ? 0x80 : 0x00),
            static_cast<uint8_t>(progressiveFrame ? 0x80 : 0x00)};
}

Bytes Mpeg2Sequence(int width, int height) {
    return Concat({test::SequenceHeader(width, height, 3, 3, 15000), test::SequenceExtension({}), Bytes(8, 0x00)});
}

// Two video streams of one kind in two programs, their packets interleaved
// as a multi-program capture sends them; a stream is no longer fed once its
// details are complete, as in the catalogue scan. Each keeps what its own
// bytes say: sizes from headers that only the gathered PES payloads hold,
// picture structures from pictures met before the first header.
TEST_F(Analysis, InterleavedStreamsOfOneKindKeepTheirOwnFindings) {
    struct Side {
        Bytes firstPayload;  // after the PES header of every PES packet's first packet
        Bytes header;        // the first payload of the second PES packet on, or a continuation's
        int32_t width, height;
        uint16_t pictureStructure;
    };
    struct Case {
        const char* name;
        uint16_t streamType;
        bool headerInContinuation;
        Side a, b;
    };
    const Case cases[] = {
        {"MPEG-2, gathered",
         0x02,
         true,
         {Filler(100, 1), Mpeg2Sequence(720, 576), 720, 576, 0},
         {Filler(100, 2), Mpeg2Sequence(1920, 1080), 1920, 1080, 0}},
        {"H.264, gathered",
         0x1B,
         true,
         {Filler(100, 1), SpsUnit(80, 45), 1280, 720, 0},
         {Filler(100, 2), SpsUnit(45, 36), 720, 576, 0}},
        {"MPEG-2, picture before the sequence header",
         0x02,
         false,
         {PictureWithExtension(false, true), Mpeg2Sequence(720, 576), 720, 576, 1},
         {PictureWithExtension(false, false), Mpeg2Sequence(1920, 1080), 1920, 1080, 3}},
        {"H.264, pic_timing before the SPS",
         0x1B,
         false,
         {PicTimingUnit(0), Concat(SpsUnit(80, 45), PicTimingUnit(0)), 1280, 720, 1},
         {PicTimingUnit(2), Concat(SpsUnit(45, 36), PicTimingUnit(2)), 720, 576, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysis = std::make_unique<StreamAnalysis>();
        const AnalysedStream a{0, 0, c.streamType, 0};
        const AnalysedStream b{1, 0, c.streamType, 0};
        StreamFindings foundA;
        StreamFindings foundB;
        auto feed = [&](const AnalysedStream& stream, StreamFindings& found, const PacketSpec& packet) {
            if (!found.detailsComplete) Feed(packet, stream, found);
        };
        for (int round = 0; round < 4; ++round) {
            const Bytes& startB = !c.headerInContinuation && round > 0 ? c.b.header : c.b.firstPayload;
            const Bytes& startA = !c.headerInContinuation && round > 0 ? c.a.header : c.a.firstPayload;
            feed(b, foundB, {true, 1, -1, Concat(Pes({}), startB)});
            feed(a, foundA, {true, 1, -1, Concat(Pes({}), startA)});
            if (!c.headerInContinuation) continue;
            feed(a, foundA, {false, 1, -1, c.a.header});
            feed(b, foundB, {false, 1, -1, c.b.header});
        }
        for (const auto& [found, side] : {std::pair{&foundA, &c.a}, std::pair{&foundB, &c.b}}) {
            SCOPED_TRACE(found == &foundA ? "first stream" : "second stream");
            EXPECT_TRUE(found->detailsComplete);
            EXPECT_EQ(found->video.width, side->width);
            EXPECT_EQ(found->video.height, side->height);
            EXPECT_EQ(found->video.pictureStructure, side->pictureStructure);
        }
    }
}

// A stream whose sequence headers never come holds the gathering buffer for
// a turn of its PES packets, then another stream of the kind takes it; the
// first takes it again when that one is done. A stream that took the buffer
// and fell silent gives it up after a turn of the others' PES packets.
TEST_F(Analysis, AStreamWithoutHeadersLetsTheOthersOfItsKindBeAnalysed) {
    for (const uint16_t type : {uint16_t{0x02}, uint16_t{0x1B}}) {
        SCOPED_TRACE(type);
        analysis = std::make_unique<StreamAnalysis>();
        const AnalysedStream first{0, 0, type, 0};
        const AnalysedStream second{1, 0, type, 0};
        StreamFindings foundFirst;
        StreamFindings foundSecond;
        const Bytes header = type == 0x02 ? Mpeg2Sequence(1920, 1080) : SpsUnit(45, 36);
        // The first stream's header comes from its 200th PES packet on.
        int rounds = 0;
        for (; rounds < 400 && !foundFirst.detailsComplete; ++rounds) {
            Feed({true, 1, -1, Concat(Pes({}), Filler(100, 1))}, first, foundFirst);
            if (!foundSecond.detailsComplete) Feed({true, 1, -1, Concat(Pes({}), Filler(100, 2))}, second, foundSecond);
            Feed({false, 1, -1, rounds >= 200 ? header : Filler(184, 3)}, first, foundFirst);
            if (!foundSecond.detailsComplete) Feed({false, 1, -1, header}, second, foundSecond);
            if (rounds == 199) {
                EXPECT_TRUE(foundSecond.detailsComplete);
            }
        }
        EXPECT_TRUE(foundFirst.detailsComplete);
        EXPECT_LE(rounds, 202);
        EXPECT_EQ(foundSecond.video.width, type == 0x02 ? 1920 : 720);

        analysis = std::make_unique<StreamAnalysis>();
        StreamFindings silent;
        StreamFindings waiting;
        Feed({true, 1, -1, Concat(Pes({}), Filler(100, 1))}, first, silent);
        for (rounds = 0; rounds < 100 && !waiting.detailsComplete; ++rounds) {
            Feed({true, 1, -1, Concat(Pes({}), Filler(100, 2))}, second, waiting);
            Feed({false, 1, -1, header}, second, waiting);
        }
        EXPECT_TRUE(waiting.detailsComplete);
        EXPECT_FALSE(silent.detailsComplete);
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
