/*
 * Checks the catalogue's lookups by PID, program number and index, and the records it copies out
 * to a caller. Most tests build PSI sections with a TsWriter, feed them through the scan as one
 * chunk with ScanAll and then query the catalogue that the scan filled. The video record test
 * skips the scan and builds its catalogue from ready-made records. Several expected values are
 * positions in Programs(), so they depend on the order in which the PMTs are written.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

TEST(ProgramCatalog, FreshCatalogueIsEmptyAndIncomplete) {
    ScannedCatalogue catalog;
    EXPECT_TRUE(catalog.Programs().empty());
    EXPECT_TRUE(catalog.Services().empty());
    EXPECT_TRUE(catalog.PatEntries().empty());
    EXPECT_FALSE(catalog.Psi().PatComplete());
    EXPECT_FALSE(catalog.Complete());
}

// Two programs listing PID 0x200; the PAT also lists the network PID.
std::unique_ptr<ScannedCatalogue> TwoPrograms() {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{0, 0x10}, {1, 0x100}, {2, 0x101}}));
    ts.Section(0x100, PmtSection(1, 0x1FF, {{0x02, 0x1FF, {}}, {0x06, 0x200, Iso639Descriptor("fin")}}));
    ts.Section(0x101, PmtSection(2, 0x1FF, {{0x06, 0x200, {}}, {0x06, 0x201, TeletextDescriptor({{"fin", 2, 1, 1}})}}));
    ScanAll(*catalog, ts);
    return catalog;
}

TEST(ProgramCatalog, FindStreamByPid) {
    auto catalog = TwoPrograms();
    ASSERT_EQ(catalog->Programs().size(), 2u);
    // Both programs list 0x200; the stream of the program that comes first in the catalogue wins.
    EXPECT_EQ(catalog->catalog.FindStreamByPid(0x200), &catalog->Programs()[0].streams[1]);
    EXPECT_EQ(catalog->catalog.FindStreamByPid(0x201), &catalog->Programs()[1].streams[1]);
    EXPECT_EQ(catalog->catalog.FindStreamByPid(0x1FF), &catalog->Programs()[0].streams[0]);
    // 0x10200 has 0x200 in its low 16 bits, so a lookup that narrowed its argument to 16 bits
    // would find a stream here.
    for (int32_t pid : {0x202, 0x10200, -1, 0}) EXPECT_EQ(catalog->catalog.FindStreamByPid(pid), nullptr) << pid;
}

TEST(ProgramCatalog, PmtPidOfProgram) {
    auto catalog = TwoPrograms();
    EXPECT_EQ(catalog->catalog.PmtPidOfProgram(0), 0x10);
    EXPECT_EQ(catalog->catalog.PmtPidOfProgram(2), 0x101);
    EXPECT_EQ(catalog->catalog.PmtPidOfProgram(3), 0);
    // Narrowed to 16 bits, 0x10001 would be program 1 and give 0x100. The result 0 means that the
    // PAT does not list the program.
    EXPECT_EQ(catalog->catalog.PmtPidOfProgram(0x10001), 0);
}

TEST(ProgramCatalog, StreamPointersSurviveLaterPrograms) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}, {2, 0x101}}));
    ts.Section(0x100, PmtSection(1, 0x1FF, {{0x06, 0x300, SubtitlingDescriptor({{"eng", 0x10, 7, 8}})}}));
    ScanAll(*catalog, ts);
    const StreamEntry* kept = catalog->catalog.FindStreamByPid(0x300);
    ASSERT_NE(kept, nullptr);
    // Program 1's PMT keeps coming on the shared scan while program 2's is
    // missing, so programs grows and moves.
    for (int i = 0; i < 40; ++i) {
        TsWriter more;
        // The numbers 100 to 139 are all new and none of them is 2, so each round adds one
        // program: 1 + 40 = 41.
        more.Section(0x101, PmtSection(static_cast<uint16_t>(100 + i), 0x1FF, {{0x06, 0x400, {}}}));
        ScanAll(*catalog, more);
    }
    ASSERT_EQ(catalog->Programs().size(), 41u);
    // The address stays the same only if a program that moves hands over the storage of its
    // streams. Copying the streams into new storage would leave kept dangling, and the reads below
    // would be invalid.
    EXPECT_EQ(catalog->catalog.FindStreamByPid(0x300), kept);
    EXPECT_EQ(kept->pid, 0x300);
    ASSERT_EQ(kept->subtitling.size(), 1u);
    EXPECT_EQ(kept->subtitling[0].compositionPageId, 7);
}

TEST(ProgramCatalog, CopyStreamDetails) {
    auto catalog = TwoPrograms();
    struct Case {
        int32_t program, stream;
        uint16_t streamType, pid;
        uint32_t selected;
        const char* language;
        int32_t subtitling, teletext;
    };
    // The last stream has "fin" in its teletext descriptor only, which must not show up as the
    // language of the stream itself.
    const Case cases[] = {
        {0, 0, 0x02, 0x1FF, 1, "\0\0\0", 0, 0},
        {0, 1, 0x06, 0x200, 0, "fin", 0, 0},
        {1, 1, 0x06, 0x201, 0, "\0\0\0", 0, 1},
    };
    for (const Case& c : cases) {
        StreamDetails details;
        // Filled with a nonzero pattern so that a member the copy fails to write cannot pass as a
        // correct zero.
        std::memset(&details, 0xCC, sizeof details);
        catalog->catalog.CopyStreamDetails(c.program, c.stream, &details);
        EXPECT_EQ(details.streamType, c.streamType);
        EXPECT_EQ(details.pid, c.pid);
        EXPECT_EQ(details.selectedForAnalysis, c.selected);
        // Four bytes are compared, so the zero after the three letters is checked too; each
        // literal supplies it as its terminator.
        EXPECT_EQ(std::memcmp(details.language, c.language, 4), 0);
        EXPECT_EQ(details.subtitlingCount, c.subtitling);
        EXPECT_EQ(details.teletextCount, c.teletext);
    }
}

// The PMT's stream_type stays as declared; the type the catalogue reports
// for stream_type 6 with an AC-3 descriptor becomes 0x81 once the scan's
// analysis has seen one of its PES packets start.
TEST(ProgramCatalog, ReportsAc3ForType6WithDescriptorOnceItsPesStarts) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x101, Ac3Descriptor()}, {0x06, 0x102, Ac3Descriptor()}}));
    ScanAll(*catalog, ts);
    TsWriter pes;
    // Only 0x101 gets a PES start. 0x102 has the same descriptor but no packet, so it is still
    // reported as 0x06.
    pes.Pes(0x101, PesPacket(0xBD, Bytes(20, 0x00), 9000));
    ScanAll(*catalog, pes);
    const uint16_t expected[] = {0x81, 0x06};
    for (int32_t s = 0; s < 2; ++s) {
        StreamDetails details;
        catalog->catalog.CopyStreamDetails(0, s, &details);
        EXPECT_EQ(details.streamType, expected[s]) << s;
        EXPECT_EQ(catalog->Stream(0, s).streamType, 0x06);
    }
}

// Member by member: the padding between members of the host's record is
// left as the host had it.
TEST(ProgramCatalog, CopyVideoInfoWritesMembersOnly) {
    ProgramEntry program;
    program.streams.resize(1);
    program.streams[0].found.video = VideoInfo{720, 576, 16, 9, 10, 200000, 1, 4, 8, 15000, 3};
    // The second member of the records is the list of programs; the other two stay empty.
    const ProgramCatalog catalog(CatalogRecords{{}, {program}, {}});
    VideoInfo out;
    std::memset(&out, 0xCC, sizeof out);
    catalog.CopyVideoInfo(0, 0, &out);
    EXPECT_EQ(out.width, 720);
    EXPECT_EQ(out.height, 576);
    EXPECT_EQ(out.aspectX, 16);
    EXPECT_EQ(out.aspectY, 9);
    EXPECT_EQ(out.activeFormat, 10);
    EXPECT_EQ(out.framePeriodNum, 200000u);
    EXPECT_EQ(out.framePeriodDen, 1u);
    EXPECT_EQ(out.profile, 4);
    EXPECT_EQ(out.level, 8);
    EXPECT_EQ(out.bitRate, 15000);
    EXPECT_EQ(out.pictureStructure, 3);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&out);
    // The + 1 relies on activeFormat being one byte wide. A member added or widened between these
    // two would make the loop check real data as padding.
    for (size_t i = offsetof(VideoInfo, activeFormat) + 1; i < offsetof(VideoInfo, framePeriodNum); ++i)
        EXPECT_EQ(bytes[i], 0xCC) << i;
    // Likewise, pictureStructure is taken to be two bytes wide and the last member; what follows
    // it up to the record's size is tail padding.
    for (size_t i = offsetof(VideoInfo, pictureStructure) + 2; i < sizeof out; ++i) EXPECT_EQ(bytes[i], 0xCC) << i;
}

}  // namespace
}  // namespace kelvane
