// The end of a recording as a host meets it: a display set whose last PES
// packet ends the file, for every packet size, also where the file was cut
// inside the bytes after its last packet; that PES packet of three packets,
// of one packet held over behind a page that announced no length, or of one
// packet that announced no length itself and ends with the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/library_host.h"
#include "support/next_subtitle.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kPid = 0x102;
constexpr uint64_t kPts = 900000;

// A page composition segment of page 1 (time-out 5 s, no regions).
Bytes PageComposition() { return {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x02, 0x05, 0x00, 0xFF}; }

Bytes EndOfDisplaySet() { return {0x20, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF}; }

// A segment of a type the decoder skips, 400 bytes, then the end of display
// set segment: a PES packet of three transport packets.
Bytes SkippedThenEndOfDisplaySet() {
    Bytes data = {0x20, 0x00, 0x0F, 0x40, 0x00, 0x01, 0x01, 0x90};
    data.resize(data.size() + 400, 0xAA);
    const Bytes end = {0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
    data.insert(data.end(), end.begin(), end.end());
    return data;
}

TEST(FileEnd, TheDisplaySetThatEndsTheFileIsDelivered) {
    enum class Last { ThreePackets, OnePacket, OnePacketUnbounded };
    struct Case {
        int packetSize;
        size_t cut;          // bytes taken off the file's end, after the last packet's 188
        bool pageUnbounded;  // the page's PES_packet_length 0: it ends at the next PES start
        Last last;           // the PES packet that ends the display set and the file
    };
    const Case cases[] = {
        {188, 0, false, Last::ThreePackets},      {192, 0, false, Last::ThreePackets},
        {204, 0, false, Last::ThreePackets},      {204, 16, false, Last::ThreePackets},
        {208, 0, false, Last::ThreePackets},      {208, 7, false, Last::ThreePackets},
        {188, 0, true, Last::OnePacket},          {192, 0, true, Last::OnePacket},
        {204, 16, true, Last::OnePacket},         {188, 0, false, Last::OnePacketUnbounded},
        {192, 0, true, Last::OnePacketUnbounded}, {208, 20, false, Last::OnePacketUnbounded},
    };
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.packetSize << " bytes, cut " << c.cut << ", page unbounded "
                                        << c.pageUnbounded << ", last PES " << static_cast<int>(c.last));
        TsWriter ts(c.packetSize);
        ts.Section(0, PatSection(1, {{1, 0x100}}));
        ts.Section(0x100, PmtSection(1, 0x1FFF, {{0x06, kPid, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
        ts.Null(30);
        ts.Pes(kPid, PesPacket(0xBD, PageComposition(), kPts, std::nullopt, c.pageUnbounded));
        ts.Null(30);
        const Bytes end = c.last == Last::ThreePackets ? SkippedThenEndOfDisplaySet() : EndOfDisplaySet();
        ts.Pes(kPid, PesPacket(0xBD, end, kPts + 9000, std::nullopt, c.last == Last::OnePacketUnbounded));
        std::vector<uint8_t> image = ts.bytes();
        image.resize(image.size() - c.cut);
        const TempTsFile file(image);

        IKelvane* kelvane = host.NewObject();
        ASSERT_NE(kelvane, nullptr);
        ASSERT_EQ(kelvane->OpenFile(file.widePath().c_str()), S_OK);
        EXPECT_EQ(kelvane->ScanFile(), S_OK);
        ASSERT_EQ(kelvane->AddSubtitleStream(kPid, 0, 0), S_OK);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "first pass" : "after Rewind");
            const NextSubtitle page = ReadNextSubtitle(kelvane);
            EXPECT_EQ(page.result, S_FALSE);
            EXPECT_EQ(page.pageTimeOut, 5);
            const NextSubtitle end = ReadNextSubtitle(kelvane);
            EXPECT_EQ(end.result, S_OK);
            EXPECT_EQ(end.pid, kPid);
            EXPECT_EQ(end.timeMs - page.timeMs, 100);
            EXPECT_EQ(ReadNextSubtitle(kelvane).result, E_FAIL);
            ASSERT_EQ(kelvane->Rewind(), S_OK);
        }
        EXPECT_EQ(kelvane->Release(), 0u);
    }
}

}  // namespace
}  // namespace kelvane::test
