#include "ts/pes_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "esinfo/ts_packets.h"

namespace kelvane {
namespace {

using test::Concat;
using test::MakePacket;
using test::MakePesHeader;
using test::PacketSpec;
using test::PesSpec;

std::vector<uint8_t> RawPes(uint8_t streamId, uint8_t flags, uint8_t headerLength, std::vector<uint8_t> rest) {
    return Concat({0x00, 0x00, 0x01, streamId, 0x00, 0x00, 0x80, flags, headerLength}, rest);
}

std::vector<uint8_t> Pes(PesSpec shape) { return MakePesHeader(shape); }

struct PayloadCase {
    std::string name;
    PacketSpec packet;
    PesPayload expected;
};

PesPayload Expect(bool taken, int32_t offset, bool pesStart, uint16_t length = 0, bool ptsPresent = false,
                  uint64_t pts = 0) {
    PesPayload payload;
    payload.taken = taken;
    payload.payloadOffset = offset;
    payload.pesStart = pesStart;
    payload.dataLength = length;
    payload.ptsPresent = ptsPresent;
    payload.pts = pts;
    return payload;
}

class PesPayloadTest : public testing::TestWithParam<PayloadCase> {};

TEST_P(PesPayloadTest, ReportsPayloadAndPesHeader) {
    const PayloadCase& c = GetParam();
    const std::vector<uint8_t> packet = MakePacket(c.packet);
    const PesPayload payload = ReadPesPayload(packet.data());
    EXPECT_EQ(payload.taken, c.expected.taken);
    EXPECT_EQ(payload.payloadOffset, c.expected.payloadOffset);
    EXPECT_EQ(payload.pesStart, c.expected.pesStart);
    EXPECT_EQ(payload.dataLength, c.expected.dataLength);
    EXPECT_EQ(payload.ptsPresent, c.expected.ptsPresent);
    EXPECT_EQ(payload.pts, c.expected.pts);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, PesPayloadTest,
    testing::Values(
        PayloadCase{"AdaptationOnlyNotTaken", {true, 2, 183, Pes({})}, Expect(false, 0, false)},
        PayloadCase{"NoPayloadControlNotTaken", {true, 0, -1, Pes({})}, Expect(false, 0, false)},
        PayloadCase{"PayloadOnlyContinuation", {false, 1, -1, {}}, Expect(true, 4, false)},
        PayloadCase{"AdaptationFieldMovesPayload", {false, 3, 10, {}}, Expect(true, 15, false)},
        PayloadCase{"AdaptationLength183EmptyPayload", {false, 3, 183, {}}, Expect(true, 188, false)},
        PayloadCase{"AdaptationLength255ClampedToPacketEnd", {true, 3, 255, {}}, Expect(true, 188, false)},
        PayloadCase{"StartCode000002IsNoPesStart", {true, 1, -1, {0x00, 0x00, 0x02, 0xE0}}, Expect(true, 4, false)},
        PayloadCase{"StreamIdBENotTakenWithPesStart", {true, 1, -1, Pes({0xBE})}, Expect(false, 0, true)},
        PayloadCase{"StreamIdBDAccepted", {true, 1, -1, Pes({0xBD, 0x0100, 0, 0, 5})}, Expect(true, 18, true, 248)},
        PayloadCase{"PacketLengthZeroUnbounded", {true, 1, -1, Pes({0xBD, 0})}, Expect(true, 13, true, 0)},
        // PES_packet_length 2 cannot hold the 3 bytes it counts: taken modulo 2^16.
        PayloadCase{"PacketLengthShorterThanHeader", {true, 1, -1, Pes({0xBD, 2})}, Expect(true, 13, true, 65535)},
        PayloadCase{
            "HeaderLength178AcceptedPayloadEmpty", {true, 1, -1, RawPes(0xBD, 0, 178, {})}, Expect(true, 188, true)},
        PayloadCase{"HeaderLength179Rejected", {true, 1, -1, RawPes(0xBD, 0, 179, {})}, Expect(false, 0, true)},
        PayloadCase{"PtsAllOnes",
                    {true, 1, -1, RawPes(0xBD, 0x80, 5, {0x2F, 0xFF, 0xFF, 0xFF, 0xFF})},
                    Expect(true, 18, true, 0, true, 0x1FFFFFFFFull)},
        PayloadCase{"PtsWithDtsFlagsSamePts",
                    {true, 1, -1, RawPes(0xBD, 0xC0, 10, {0x2F, 0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0, 1, 0, 1})},
                    Expect(true, 23, true, 0, true, 0x1FFFFFFFFull)},
        PayloadCase{"PtsRoundTrip",
                    {true, 1, -1, Pes({0xBD, 0, 2, 0x123456789ull})},
                    Expect(true, 18, true, 0, true, 0x123456789ull)},
        // Start code in the last three bytes: the fixed PES header does not fit.
        PayloadCase{"PesHeaderCutByPacketEnd", {true, 3, 180, {0x00, 0x00, 0x01}}, Expect(false, 0, true)},
        PayloadCase{"StartCodePrefixCutByPacketEnd", {true, 3, 181, {0x00, 0x00}}, Expect(true, 186, false)},
        // Fixed header ends the packet, PTS flagged: no PTS bytes to read.
        PayloadCase{"PtsBeyondPacketNotRead", {true, 3, 174, RawPes(0xBD, 0x80, 5, {})}, Expect(true, 188, true)}),
    [](const testing::TestParamInfo<PayloadCase>& info) { return info.param.name; });

// The header fields of an accepted PES start, and the stream_id of one
// that is not taken.
TEST(PesStartTest, HeaderFields) {
    const std::vector<uint8_t> accepted = MakePacket({true, 1, -1, Pes({0xC0, 0x0200, 3, 90000, 10})});
    const PesStart start = ReadPesStart(accepted.data(), 4);
    EXPECT_EQ(start.kind, PesHeaderKind::Accepted);
    EXPECT_EQ(start.streamId, 0xC0);
    EXPECT_EQ(start.ptsDtsFlags, 3);
    EXPECT_EQ(start.headerDataLength, 10);
    EXPECT_EQ(start.pesPacketLength, 0x0200);
    EXPECT_TRUE(start.ptsPresent);
    EXPECT_EQ(start.pts, 90000u);
    EXPECT_EQ(start.payloadStart, 4 + 9 + 10);

    const std::vector<uint8_t> padding = MakePacket({true, 1, -1, Pes({0xBE})});
    const PesStart rejected = ReadPesStart(padding.data(), 4);
    EXPECT_EQ(rejected.kind, PesHeaderKind::Rejected);
    EXPECT_EQ(rejected.streamId, 0xBE);
    EXPECT_FALSE(rejected.ptsPresent);

    // A payload that starts at the packet end holds no PES start.
    EXPECT_EQ(ReadPesStart(accepted.data(), 188).kind, PesHeaderKind::NotPes);
}

}  // namespace
}  // namespace kelvane
