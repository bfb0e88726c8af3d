#include <gtest/gtest.h>

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

// PAT, one PMT with a DVB subtitle stream (nothing selected for analysis).
void WritePsi(TsWriter& ts) {
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
}

// The scan is complete once the PAT, the PMTs and every stream selected for
// analysis are in, at a packet taken after them: here an MPEG audio frame
// header completes the selected stream.
TEST(CatalogueScan, CompleteWhenPsiAndAnalysisAre) {
    struct Case {
        const char* name;
        uint8_t streamType;
        bool audioFrame;
        bool complete;
    };
    const Case cases[] = {
        {"nothing selected", 0x06, false, true},
        {"selected stream still waiting", 0x03, false, false},
        {"selected stream complete", 0x03, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        ts.Section(0, PatSection(1, {{1, 0x100}}));
        ts.Section(0x100, PmtSection(1, 0x101, {{c.streamType, 0x102, {}}}));
        ScanAll(*catalog, ts);
        EXPECT_FALSE(catalog->Psi().SdtComplete());
        TsWriter later;
        if (c.audioFrame) later.Pes(0x102, PesPacket(0xC0, Bytes{0xFF, 0xFD, 0xA4, 0xC0}, 3600));
        later.Null(2);
        ScanAll(*catalog, later);
        EXPECT_EQ(catalog->Complete(), c.complete);
        EXPECT_EQ(catalog->Stream(0, 0).found.detailsComplete, c.audioFrame);
    }
}

TEST(CatalogueScan, SdtIsAssembledBeforeAndAfterThePat) {
    for (bool sdtFirst : {true, false}) {
        SCOPED_TRACE(sdtFirst);
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        const Bytes sdt = SdtSection(1, 1, {{1, ServiceDescriptor(1, TextBytes("P"), TextBytes("S"))}});
        if (sdtFirst) ts.Section(0x11, sdt);
        WritePsi(ts);
        if (!sdtFirst) ts.Section(0x11, sdt);
        ScanAll(*catalog, ts);
        EXPECT_EQ(catalog->Services().size(), 1u);
        EXPECT_TRUE(catalog->Psi().SdtComplete());
    }
}

// Chunks are not adjacent in the file (the scan reads every other one): a
// section open at the end of one chunk is dropped, not glued to the next
// chunk's packets of its PID, and nothing counts as a bad CRC_32. The next
// whole repeat is read.
TEST(CatalogueScan, SectionOpenAtAChunkEndWaitsForTheNextRepeat) {
    std::vector<SubtitlingItem> items;
    for (uint16_t i = 0; i < 30; ++i) items.push_back({"eng", 0x10, i, i});
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, SubtitlingDescriptor(items)}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, SubtitlingDescriptor(items)}}));
    ASSERT_EQ(ts.packetCount(), 5);
    auto catalog = ExtractorCatalog();
    Bytes first = Slice(ts.bytes(), 0, 376);
    Bytes second = Slice(ts.bytes(), 376, 188);
    Bytes third = Slice(ts.bytes(), 564, 376);
    catalog->ScanChunk(first.data(), 376);
    catalog->ScanChunk(second.data(), 188);
    EXPECT_TRUE(catalog->Programs().empty());
    catalog->ScanChunk(third.data(), 376);
    ASSERT_EQ(catalog->Programs().size(), 1u);
    EXPECT_EQ(catalog->Programs()[0].streams[0].subtitling.size(), 30u);
    uint32_t badCrc = 99;
    EXPECT_TRUE(catalog->Psi().SectionsBadCrc(0x100, badCrc));
    EXPECT_EQ(badCrc, 0u);
}

}  // namespace
}  // namespace kelvane
