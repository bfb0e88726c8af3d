/*
 * Feeds single transport packets to ParsePacketPayload and checks what they leave in the
 * catalogue: the first PTS, the stream type and the gathered video bytes. The fixture builds
 * programs by hand, without PAT or PMT, and Feed turns a packet description into bytes and passes
 * them on for one program and stream index. The catalogue lives as long as the test, so successive
 * Feed calls act as successive packets of a stream and their order matters. The video tests run
 * once for each codec, reaching that codec's gathering state through pointers to members.
 */
#include "catalog/packet_payload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/program_catalog.h"
#include "esinfo/ts_packets.h"

namespace kelvane {
namespace {

using test::Concat;
using test::MakePacket;
using test::MakePesHeader;
using test::PacketSpec;
using test::PesSpec;

// Writes the nine fixed header bytes as given and checks nothing, so a test can declare a
// headerLength that does not fit the packet.
std::vector<uint8_t> RawPes(uint8_t streamId, uint8_t flags, uint8_t headerLength, std::vector<uint8_t> rest) {
    return Concat({0x00, 0x00, 0x01, streamId, 0x00, 0x00, 0x80, flags, headerLength}, rest);
}

// Pes({0xBD}) gives a header without a PTS, while Pes({0xBD, 0, 2, 1000}) gives one that carries
// PTS 1000.
std::vector<uint8_t> Pes(PesSpec shape) { return MakePesHeader(shape); }

// A catalogue with one program whose streams have the given types.
class AnalysisMode : public testing::Test {
protected:
    // Every stream is marked as selected for analysis, whatever its type, and gets the same
    // implied type.
    void AddProgram(std::vector<uint16_t> types, uint16_t implied = 0) {
        ProgramEntry program;
        for (uint16_t type : types) {
            StreamEntry stream;
            stream.streamType = type;
            stream.impliedStreamType = implied;
            stream.selectedForAnalysis = true;
            program.streams.push_back(stream);
        }
        catalog.programs.push_back(program);
    }
    // The stream is chosen by its indices in the catalogue, not by the PID in the packet. The
    // shape gives unit start, adaptation_field_control, adaptation field length (-1 where there is
    // none) and payload.
    HRESULT Feed(const PacketSpec& shape, int32_t program = 0, int32_t stream = 0) {
        std::vector<uint8_t> packet = MakePacket(shape);
        return ParsePacketPayload(packet.data(), &catalog, 0, program, stream);
    }
    ProgramCatalog catalog;
};

TEST_F(AnalysisMode, FirstPtsTakenFromFirstHeaderThatCarriesOne) {
    AddProgram({0x06});
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xBD})}), S_OK);
    EXPECT_FALSE(catalog.Stream(0, 0).firstPtsValid);
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xBD, 0, 2, 1000})}), S_OK);
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xBD, 0, 2, 2000})}), S_OK);
    EXPECT_TRUE(catalog.Stream(0, 0).firstPtsValid);
    EXPECT_EQ(catalog.Stream(0, 0).firstPts, 1000u);
}

TEST_F(AnalysisMode, RejectedHeaderFailsAndTakesNoPts) {
    AddProgram({0x03});
    // The header claims 9 + 179 = 188 bytes, but a packet without an adaptation field has 184
    // payload bytes. The PTS bytes themselves are present, yet must not be taken.
    EXPECT_EQ(Feed({true, 1, -1, RawPes(0xC0, 0x80, 179, {0x21, 0, 1, 0, 1})}), E_FAIL);
    // An adaptation field of 183 bytes fills the packet, 4 + 1 + 183 = 188, so the unit start has
    // no payload to read.
    EXPECT_EQ(Feed({true, 2, 183, {}}), E_FAIL);
    EXPECT_FALSE(catalog.Stream(0, 0).firstPtsValid);
}

TEST_F(AnalysisMode, Type6WithAc3DescriptorBecomes0x81) {
    AddProgram({0x06, 0x06}, 0);
    catalog.Stream(0, 0).impliedStreamType = 0x81;
    // A continuation packet does not switch the type; that takes a PES start.
    EXPECT_EQ(Feed({false, 1, -1, {}}), S_OK);
    EXPECT_EQ(catalog.Stream(0, 0).streamType, 0x06);
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xBD})}), S_OK);
    EXPECT_EQ(catalog.Stream(0, 0).streamType, 0x81);
    // The second stream has the implied type 0, so its PES start leaves 0x06 in place.
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xBD})}, 0, 1), S_OK);
    EXPECT_EQ(catalog.Stream(0, 1).streamType, 0x06);
}

TEST_F(AnalysisMode, StreamOutsideCatalogueIsNotTouched) {
    AddProgram({0x02});
    // One index past the streams, one past the programs and a negative program all fail. The type
    // 0x02 would start MPEG-2 gathering if the stream were reached.
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xE0, 0, 2, 5})}, 0, 1), E_FAIL);
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xE0, 0, 2, 5})}, 1, 0), E_FAIL);
    EXPECT_EQ(Feed({true, 1, -1, Pes({0xE0, 0, 2, 5})}, -1, 0), E_FAIL);
    EXPECT_FALSE(catalog.mpeg2Accumulating);
}

// Payload bytes that hold no start code, so no analyser finishes on them.
std::vector<uint8_t> Filler(size_t n, uint8_t seed) {
    std::vector<uint8_t> bytes(n);
    // The top bit is set in each byte, so none is 0x00 or 0x01 and 00 00 01 cannot occur. The low
    // seven bits count up from seed, which makes differently seeded blocks distinguishable.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(0x80 | ((seed + i) & 0x7F));
    return bytes;
}

// Names the gathering state of one codec by pointers to members, so that the same test bodies
// serve both codecs.
struct GatherCase {
    std::string name;
    uint16_t streamType;
    bool ProgramCatalog::*accumulating;
    int32_t ProgramCatalog::*length;
    std::unique_ptr<uint8_t[]> ProgramCatalog::*bytes;
};

class VideoGathering : public AnalysisMode, public testing::WithParamInterface<GatherCase> {};

TEST_P(VideoGathering, GathersPesStartThenWholeContinuationPayloads) {
    const GatherCase& c = GetParam();
    AddProgram({c.streamType});
    std::vector<uint8_t> first = Filler(100, 1);
    ASSERT_EQ(Feed({true, 1, -1, Concat(Pes({0xE0}), first)}), S_OK);
    EXPECT_TRUE(catalog.*c.accumulating);
    // The whole payload after the PES header counts, not just the 100 filler bytes: 184 - 9 = 175.
    ASSERT_EQ(catalog.*c.length, 175);
    EXPECT_EQ(0, std::memcmp((catalog.*c.bytes).get(), first.data(), first.size()));
    std::vector<uint8_t> second = Filler(184, 7);
    ASSERT_EQ(Feed({false, 1, -1, second}), S_OK);
    ASSERT_EQ(catalog.*c.length, 175 + 184);
    EXPECT_EQ(0, std::memcmp((catalog.*c.bytes).get() + 175, second.data(), second.size()));
    std::vector<uint8_t> third = Filler(170, 9);
    ASSERT_EQ(Feed({false, 3, 9, third}), S_OK);
    // An adaptation field of length 9 leaves 188 - 4 - 1 - 9 = 174 payload bytes, four more than
    // the 170 given.
    ASSERT_EQ(catalog.*c.length, 175 + 184 + 174);
    EXPECT_EQ(0, std::memcmp((catalog.*c.bytes).get() + 359, third.data(), third.size()));
    // The next PES start hands over the gathered bytes and starts again.
    ASSERT_EQ(Feed({true, 1, -1, Concat(Pes({0xE0}), Filler(50, 3))}), S_OK);
    EXPECT_TRUE(catalog.*c.accumulating);
    EXPECT_EQ(catalog.*c.length, 175);
}

TEST_P(VideoGathering, OverflowAbandonsGathering) {
    const GatherCase& c = GetParam();
    AddProgram({c.streamType});
    ASSERT_EQ(Feed({true, 1, -1, Concat(Pes({0xE0}), Filler(175, 1))}), S_OK);
    int32_t expected = 175;
    // Fills the buffer as far as whole 184-byte payloads fit; one that ends exactly at the
    // capacity is still accepted.
    while (expected + 184 <= ProgramCatalog::kAccumulationCapacity) {
        ASSERT_EQ(Feed({false, 1, -1, Filler(184, 2)}), S_OK);
        expected += 184;
        ASSERT_EQ(catalog.*c.length, expected);
    }
    // The payload that no longer fits drops everything gathered, yet the call still reports S_OK.
    // Later continuations must not resume in the middle of a picture.
    ASSERT_EQ(Feed({false, 1, -1, Filler(184, 2)}), S_OK);
    EXPECT_FALSE(catalog.*c.accumulating);
    EXPECT_EQ(catalog.*c.length, 0);
    ASSERT_EQ(Feed({false, 1, -1, Filler(184, 2)}), S_OK);
    EXPECT_EQ(catalog.*c.length, 0);
}

TEST_P(VideoGathering, ContinuationWithoutGatheringIsIgnored) {
    const GatherCase& c = GetParam();
    AddProgram({c.streamType});
    ASSERT_EQ(Feed({false, 1, -1, Filler(184, 2)}), S_OK);
    EXPECT_FALSE(catalog.*c.accumulating);
    EXPECT_EQ(catalog.*c.length, 0);
}

TEST_P(VideoGathering, StreamsBeyondVideoStateTableAreNotAnalysed) {
    const GatherCase& c = GetParam();
    // One program and one stream more than the state table holds, so that both positions below
    // exist in the catalogue but lie just outside the table.
    for (int i = 0; i < kVideoStatePrograms + 1; ++i)
        AddProgram(std::vector<uint16_t>(kVideoStateStreams + 1, c.streamType));
    struct Position {
        int32_t program, stream;
    };
    for (Position p : {Position{kVideoStatePrograms, 0}, Position{0, kVideoStateStreams}}) {
        ASSERT_EQ(Feed({true, 1, -1, Concat(Pes({0xE0, 0, 2, 40}), Filler(100, 1))}, p.program, p.stream), S_OK);
        EXPECT_FALSE(catalog.*c.accumulating);
        // The PTS is kept in the stream entry, so it is taken even where no video state is
        // available.
        EXPECT_TRUE(catalog.Stream(p.program, p.stream).firstPtsValid);
    }
    // The last position inside the table still gathers, which fixes the limit from the other side.
    ASSERT_EQ(Feed({true, 1, -1, Concat(Pes({0xE0}), Filler(100, 1))}, kVideoStatePrograms - 1, kVideoStateStreams - 1),
              S_OK);
    EXPECT_TRUE(catalog.*c.accumulating);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VideoGathering,
    testing::Values(GatherCase{"Mpeg2", 2, &ProgramCatalog::mpeg2Accumulating, &ProgramCatalog::mpeg2AccumulatedLength,
                               &ProgramCatalog::mpeg2Accumulation},
                    GatherCase{"H264", 27, &ProgramCatalog::h264Accumulating, &ProgramCatalog::h264AccumulatedLength,
                               &ProgramCatalog::h264Accumulation}),
    [](const testing::TestParamInfo<GatherCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane
