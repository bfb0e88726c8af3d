// The end of a recording as a host meets it: a display set whose last PES
// packet ends the file, for every packet size, also where the file was cut
// inside the bytes after its last packet.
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
    struct Case {
        int packetSize;
        size_t cut;  // bytes taken off the file's end, after the last packet's 188
    };
    const Case cases[] = {{188, 0}, {192, 0}, {204, 0}, {204, 16}, {208, 0}, {208, 7}};
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.packetSize << " bytes, cut " << c.cut);
        TsWriter ts(c.packetSize);
        ts.Section(0, PatSection(1, {{1, 0x100}}));
        ts.Section(0x100, PmtSection(1, 0x1FFF, {{0x06, kPid, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
        ts.Null(30);
        ts.Pes(kPid, PesPacket(0xBD, PageComposition(), kPts));
        ts.Null(30);
        ts.Pes(kPid, PesPacket(0xBD, SkippedThenEndOfDisplaySet(), kPts + 9000));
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
