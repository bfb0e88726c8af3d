#include <gtest/gtest.h>

#include <string>

#include "platform/input_file.h"
#include "support/ts_writer.h"
#include "tsfile/packet_probe.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::TempTsFile;
using test::TsWriter;

struct ProbeResult {
    bool found;
    int32_t dataStart;
    int32_t packetExtra;
};

ProbeResult Probe(const Bytes& bytes) {
    const TempTsFile temp(bytes);
    InputFile file;
    EXPECT_TRUE(file.Open(temp.widePath().c_str()));
    ProbeResult result{false, -1, -1};
    result.found = ProbePacketSize(file, result.dataStart, result.packetExtra);
    if (result.found) {
        EXPECT_TRUE(file.Good());
        EXPECT_EQ(file.Tell(), result.dataStart);
    }
    return result;
}

// lead bytes of 0x00, then count null packets of the given size.
Bytes Packets(int size, int count, size_t lead = 0, size_t truncateTo = SIZE_MAX) {
    TsWriter ts(size);
    ts.RawBytes(Bytes(lead, 0x00));
    ts.Null(count);
    Bytes bytes = ts.bytes();
    if (truncateTo < bytes.size()) {
        bytes.resize(truncateTo);
    }
    return bytes;
}

TEST(PacketProbe, RecognisesEachPacketSizeAndItsStart) {
    struct Case {
        std::string name;
        Bytes bytes;
        ProbeResult expected;
    };
    Bytes syncOnly(2069, 0x47);
    Bytes strayThenReal = Packets(188, 13, 5);
    strayThenReal[0] = 0x47;  // a lone sync byte that starts no run
    const Case cases[] = {
        {"188 at 0", Packets(188, 20), {true, 0, 0}},
        {"192 with prefix", Packets(192, 20), {true, 4, 4}},
        {"204", Packets(204, 20), {true, 0, 16}},
        {"208", Packets(208, 20), {true, 0, 20}},
        {"204 after 100 bytes", Packets(204, 20, 100), {true, 100, 16}},
        {"sync bytes only: 188 first", syncOnly, {true, 0, 0}},
        {"stray sync byte before the run", strayThenReal, {true, 5, 0}},
        {"188: 2069 bytes reach the last checked sync byte", Packets(188, 12, 0, 2069), {true, 0, 0}},
        {"188: 2068 bytes do not", Packets(188, 12, 0, 2068), {false, -1, -1}},
        {"204: 2041 bytes reach offset 2040", Packets(204, 11, 0, 2041), {true, 0, 16}},
        {"204: 2040 bytes do not", Packets(204, 11, 0, 2040), {false, -1, -1}},
        {"first sync byte at 188", Packets(188, 20, 188), {false, -1, -1}},
        {"no sync byte at all", Bytes(4000, 0x00), {false, -1, -1}},
        {"empty file", Bytes{}, {false, -1, -1}},
    };
    for (const Case& c : cases) {
        const ProbeResult got = Probe(c.bytes);
        EXPECT_EQ(got.found, c.expected.found) << c.name;
        EXPECT_EQ(got.dataStart, c.expected.dataStart) << c.name;
        EXPECT_EQ(got.packetExtra, c.expected.packetExtra) << c.name;
    }
}

TEST(PacketProbe, FindsEveryStartOffsetBelow188) {
    for (const int size : {188, 192, 204, 208}) {
        const int prefix = size == 192 ? 4 : 0;
        for (int lead = 0; lead + prefix < 188; ++lead) {
            const ProbeResult got = Probe(Packets(size, 14, static_cast<size_t>(lead)));
            ASSERT_TRUE(got.found) << size << " at " << lead;
            EXPECT_EQ(got.dataStart, lead + prefix) << size;
            EXPECT_EQ(got.packetExtra, size - 188) << size << " at " << lead;
        }
    }
}

TEST(PacketProbe, ProbesFromTheStartWhereverTheFileStands) {
    const TempTsFile temp(Packets(192, 20, 7));
    InputFile file;
    ASSERT_TRUE(file.Open(temp.widePath().c_str()));
    ASSERT_TRUE(file.Seek(1000, InputFile::SeekFrom::Begin));
    int32_t dataStart = -1;
    int32_t packetExtra = -1;
    ASSERT_TRUE(ProbePacketSize(file, dataStart, packetExtra));
    EXPECT_EQ(dataStart, 11);
    EXPECT_EQ(packetExtra, 4);
}

TEST(PacketProbe, AFailedStreamIsNotProbed) {
    const TempTsFile temp(Packets(188, 20));
    InputFile file;
    ASSERT_TRUE(file.Open(temp.widePath().c_str()));
    uint8_t buffer[8];
    ASSERT_TRUE(file.Seek(3760, InputFile::SeekFrom::Begin));
    file.Read(buffer, 8);
    ASSERT_TRUE(file.Failed());
    int32_t dataStart = 99;
    int32_t packetExtra = 99;
    EXPECT_FALSE(ProbePacketSize(file, dataStart, packetExtra));
    EXPECT_EQ(dataStart, 99);
    EXPECT_EQ(packetExtra, 99);
}

TEST(PacketProbe, RecognisesTheIndependentFixtures) {
    struct Case {
        const char* name;
        int32_t dataStart;
        int32_t packetExtra;
    };
    const Case cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", 0, 0},
        {"mpeg2_latm_dvbsub_192.ts", 4, 4},
        {"mpeg2_latm_dvbsub_204.ts", 0, 16},
        {"mpeg2_latm_dvbsub_208.ts", 0, 20},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "/" + c.name;
        const std::wstring widePath(path.begin(), path.end());
        InputFile file;
        ASSERT_TRUE(file.Open(widePath.c_str())) << c.name;
        int32_t dataStart = -1;
        int32_t packetExtra = -1;
        ASSERT_TRUE(ProbePacketSize(file, dataStart, packetExtra)) << c.name;
        EXPECT_EQ(dataStart, c.dataStart) << c.name;
        EXPECT_EQ(packetExtra, c.packetExtra) << c.name;
    }
}

}  // namespace
}  // namespace kelvane
