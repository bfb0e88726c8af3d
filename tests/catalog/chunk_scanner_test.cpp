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

// The chunk as the scan driver hands it: from the first sync byte, whole
// packets of the file's packet size.
Bytes AlignedChunk(const TsWriter& ts) {
    const size_t prefix = ts.packetSize() == 192 ? 4 : 0;
    Bytes bytes = ts.bytes();
    bytes.insert(bytes.end(), prefix, 0x00);  // the next packet's prefix
    return Bytes(bytes.begin() + static_cast<long>(prefix), bytes.end());
}

TEST(ScanChunk, PacketSizeIsSettledOnTheFirstChunk) {
    for (int packetSize : {188, 192, 204, 208}) {
        SCOPED_TRACE(packetSize);
        auto catalog = ExtractorCatalog();
        TsWriter ts(packetSize);
        WritePsi(ts);
        ts.Null(5);
        Bytes chunk = AlignedChunk(ts);
        catalog->ScanChunk(chunk.data(), static_cast<int32_t>(chunk.size()));
        EXPECT_EQ(catalog->packetSize, packetSize);
        EXPECT_FALSE(catalog->firstChunkPending);
        EXPECT_FALSE(catalog->stopAtNextChunk);
        ASSERT_EQ(catalog->programs.size(), 1u);
        EXPECT_EQ(catalog->programs[0].streams[0].pid, 0x102);
        EXPECT_TRUE(catalog->scanDone);
    }
}

// A first chunk that does not start with a sync byte, or is not a whole
// number of packets: lenient mode scans it from its first sync byte and
// ends at the next chunk; limited mode ends at once with nothing scanned.
TEST(ScanChunk, MisalignedFirstChunk) {
    TsWriter ts;
    WritePsi(ts);
    ts.Null(3);
    const Bytes shifted = Concat({{0x00, 0x01, 0x02}, ts.bytes()});
    const Bytes cut = Slice(ts.bytes(), 0, ts.bytes().size() - 100);
    struct Case {
        const char* name;
        const Bytes* chunk;
        uint8_t mode;
        size_t programs;
        bool doneAfterFirst;
    };
    const Case cases[] = {
        {"leading bytes, lenient", &shifted, ScanLenient, 1, true},
        {"partial last packet, lenient", &cut, ScanLenient, 1, true},
        {"leading bytes, limited", &shifted, ScanLimited, 0, true},
        {"partial last packet, limited", &cut, ScanLimited, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        catalog->scanMode = c.mode;
        catalog->ScanChunk(c.chunk->data(), static_cast<int32_t>(c.chunk->size()));
        EXPECT_EQ(catalog->programs.size(), c.programs);
        EXPECT_EQ(catalog->scanDone, c.doneAfterFirst);
        EXPECT_EQ(catalog->firstChunkPending, c.mode == ScanLimited);
    }
}

TEST(ScanChunk, LenientMisalignmentEndsTheScanAtTheNextChunk) {
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x02, 0x102, {}}}));  // analysed, never completes
    Bytes shifted = Concat({{0x00}, ts.bytes()});
    auto catalog = ExtractorCatalog();
    catalog->ScanChunk(shifted.data(), static_cast<int32_t>(shifted.size()));
    EXPECT_EQ(catalog->programs.size(), 1u);
    EXPECT_FALSE(catalog->scanDone);
    EXPECT_TRUE(catalog->stopAtNextChunk);
    catalog->ScanChunk(ts.bytes().data(), static_cast<int32_t>(ts.bytes().size()));
    EXPECT_TRUE(catalog->scanDone);
}

TEST(ScanChunk, ChunkWithoutSyncByteEndsTheScan) {
    auto catalog = ExtractorCatalog();
    Bytes chunk(188 * 4, 0x00);
    catalog->ScanChunk(chunk.data(), static_cast<int32_t>(chunk.size()));
    EXPECT_TRUE(catalog->scanDone);
    EXPECT_TRUE(catalog->programs.empty());
}

// The last packet of a chunk that is cut short is not examined, even when
// its first bytes start a section (the chunk sits in a buffer of its exact
// size, so a read past it is caught).
TEST(ScanChunk, PartialPacketAtTheEndIsNotExamined) {
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    TsWriter pmt;
    pmt.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, {}}}));
    Bytes chunk = Concat({ts.bytes(), Slice(pmt.bytes(), 0, 120)});
    auto catalog = ExtractorCatalog();
    catalog->ScanChunk(chunk.data(), static_cast<int32_t>(chunk.size()));
    EXPECT_TRUE(catalog->psi.PatComplete());
    EXPECT_TRUE(catalog->programs.empty());
}

TEST(ScanChunk, EndsWhenPsiAndAnalysisAreComplete) {
    struct Case {
        const char* name;
        uint8_t streamType;
        bool completeDetails;
        bool done;
    };
    const Case cases[] = {
        {"nothing selected", 0x06, false, true},
        {"selected stream still waiting", 0x02, false, false},
        {"selected stream complete", 0x02, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        ts.Section(0, PatSection(1, {{1, 0x100}}));
        ts.Section(0x100, PmtSection(1, 0x101, {{c.streamType, 0x102, {}}}));
        ScanAll(*catalog, ts);
        EXPECT_FALSE(catalog->psi.SdtComplete());
        if (c.completeDetails) catalog->Stream(0, 0).found.detailsComplete = true;
        TsWriter later;
        later.Null(2);
        ScanAll(*catalog, later);
        EXPECT_EQ(catalog->scanDone, c.done);
        EXPECT_EQ(catalog->analysisFinished, c.done);
    }
}

TEST(ScanChunk, SdtIsAssembledBeforeAndAfterThePat) {
    for (bool sdtFirst : {true, false}) {
        SCOPED_TRACE(sdtFirst);
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        const Bytes sdt = SdtSection(1, 1, {{1, ServiceDescriptor(1, TextBytes("P"), TextBytes("S"))}});
        if (sdtFirst) ts.Section(0x11, sdt);
        WritePsi(ts);
        if (!sdtFirst) ts.Section(0x11, sdt);
        ScanAll(*catalog, ts);
        EXPECT_EQ(catalog->services.size(), 1u);
        EXPECT_TRUE(catalog->psi.SdtComplete());
    }
}

// Chunks are not adjacent in the file (the scan reads every other one): a
// section open at the end of one chunk is dropped, not glued to the next
// chunk's packets of its PID, and nothing counts as a bad CRC_32. The next
// whole repeat is read.
TEST(ScanChunk, SectionOpenAtAChunkEndWaitsForTheNextRepeat) {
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
    EXPECT_TRUE(catalog->programs.empty());
    catalog->ScanChunk(third.data(), 376);
    ASSERT_EQ(catalog->programs.size(), 1u);
    EXPECT_EQ(catalog->programs[0].streams[0].subtitling.size(), 30u);
    uint32_t badCrc = 99;
    EXPECT_TRUE(catalog->psi.SectionsBadCrc(0x100, badCrc));
    EXPECT_EQ(badCrc, 0u);
}

// Limits apply in limited mode only; a chunk that trips one is not scanned.
TEST(ScanChunk, ByteLimitInLimitedMode) {
    struct Case {
        const char* name;
        uint8_t mode;
        int32_t chunkLength;
        int64_t byteLimit;
        int chunksScanned;
    };
    const Case cases[] = {
        {"byteLimit reached on the third chunk", ScanLimited, 100000, 250000, 2},
        {"25,000,000 reached on the sixth chunk", ScanLimited, 5000000, 1000000000, 5},
        {"lenient mode applies no limit", ScanLenient, 100000, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        catalog->scanMode = c.mode;
        catalog->chunkLength = c.chunkLength;
        catalog->byteLimit = c.byteLimit;
        // Each chunk carries one more PAT section of an eight-section PAT.
        int scanned = 0;
        for (uint8_t i = 0; i < 8 && !catalog->scanDone; ++i) {
            TsWriter ts;
            ts.Section(0, PatSection(1, {{static_cast<uint16_t>(i + 1), 0x100}}, i, 7));
            ScanAll(*catalog, ts);
            scanned = static_cast<int>(catalog->patEntries.size());
        }
        EXPECT_EQ(scanned, c.chunksScanned);
    }
}

}  // namespace
}  // namespace kelvane
