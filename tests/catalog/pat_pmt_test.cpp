/*
 * Checks how PAT and PMT sections become catalogue entries, and when the collector counts the
 * tables as complete. Tests of the interplay between the two feed whole chunks through ScanAll, so
 * the PAT has to come first to route the PMT PIDs. Tests of PMT parsing alone hand packets
 * directly to the PMT filter with AssembleAll and need no PAT. The cases cover descriptors whose
 * lengths disagree with their contents, lengths that reach past the section, repeated and unlisted
 * programs, and the limits on the size of the catalogue.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_limits.h"

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

// Takes all four bytes by explicit length, so that the closing zero is part of each comparison and
// an empty language does not shrink to an empty string.
std::string Language(const uint8_t (&language)[4]) { return std::string(reinterpret_cast<const char*>(language), 4); }

TEST(ParsePat, ProgramsInSectionOrderAndPmtsCompleteInEitherOrder) {
    for (bool secondFirst : {false, true}) {
        SCOPED_TRACE(secondFirst ? "program 2 first" : "program 1 first");
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        ts.Section(0, PatSection(7, {{0, 0x10}, {1, 0x100}, {2, 0x200}}));
        const Bytes pmt1 = PmtSection(1, 0x101, {{0x06, 0x102, {}}});
        const Bytes pmt2 = PmtSection(2, 0x201, {{0x06, 0x202, {}}});
        // The first chunk brings the PMT of just one program, so the PAT is complete while the
        // PMTs are not.
        ts.Section(secondFirst ? 0x200 : 0x100, secondFirst ? pmt2 : pmt1);
        ScanAll(*catalog, ts);
        ASSERT_EQ(catalog->PatEntries().size(), 3u);
        EXPECT_TRUE(catalog->Psi().PatComplete());
        EXPECT_FALSE(catalog->Psi().PmtsComplete());
        EXPECT_EQ(catalog->PatEntries()[0].programNumber, 0);
        EXPECT_EQ(catalog->PatEntries()[0].pmtPid, 0x10);
        EXPECT_EQ(catalog->PatEntries()[2].pmtPid, 0x200);

        TsWriter more;
        more.Section(secondFirst ? 0x100 : 0x200, secondFirst ? pmt1 : pmt2);
        ScanAll(*catalog, more);
        // Two PMTs are enough for three PAT entries: the entry with program number 0 names the
        // network PID and is not waited for.
        EXPECT_TRUE(catalog->Psi().PmtsComplete());
        EXPECT_EQ(catalog->Programs().size(), 2u);
        EXPECT_TRUE(catalog->Complete());  // nothing selected for analysis
    }
}

// A repeat of a section number already taken adds nothing; the PAT is
// complete once section 1 has come too.
TEST(ParsePat, RepeatedSectionIsTakenOnce) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}, 0, 1));
    ts.Section(0, PatSection(1, {{1, 0x100}}, 0, 1));
    ScanAll(*catalog, ts);
    EXPECT_FALSE(catalog->Psi().PatComplete());
    TsWriter more;
    // The last two arguments are the section number and the last section number, here section 1 of
    // 0 to 1. Its entry is appended after that of section 0.
    more.Section(0, PatSection(1, {{2, 0x200}}, 1, 1));
    ScanAll(*catalog, more);
    EXPECT_TRUE(catalog->Psi().PatComplete());
    ASSERT_EQ(catalog->PatEntries().size(), 2u);
    EXPECT_EQ(catalog->PatEntries()[0].programNumber, 1);
    EXPECT_EQ(catalog->PatEntries()[1].programNumber, 2);
}

// PMTs are routed only for entries with a nonzero program number: a PAT
// of only the network PID, or an empty PAT, never lets the scan end.
TEST(ParsePat, PatWithoutProgramsRoutesNoPmt) {
    for (const Bytes& pat : {PatSection(1, {{0, 0x10}}), PatSection(1, {})}) {
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        ts.Section(0, pat);
        // Sent on the PID listed for program number 0, or on one not listed at all with the empty
        // PAT. Either way the section is well formed and must still be ignored.
        ts.Section(0x10, PmtSection(1, 0x101, {{0x06, 0x102, {}}}));
        ScanAll(*catalog, ts);
        EXPECT_TRUE(catalog->Psi().PatComplete());
        EXPECT_TRUE(catalog->Programs().empty());
        EXPECT_FALSE(catalog->Psi().PmtsComplete());
        EXPECT_FALSE(catalog->Complete());
    }
}

TEST(ParsePmt, TwoProgramsSharingOnePmtPid) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}, {2, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, {}}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, {}}}));
    ts.Section(0x100, PmtSection(2, 0x201, {{0x06, 0x202, {}}, {0x06, 0x203, {}}}));
    // This repeat has one stream where the first PMT of program 2 had two, so the count of 2 below
    // shows which of them was kept.
    ts.Section(0x100, PmtSection(2, 0x201, {{0x06, 0x202, {}}}));
    ScanAll(*catalog, ts);
    // Program 1's repeat is not listed again; program 2's first PMT stands,
    // and after it the PID is no longer assembled.
    ASSERT_EQ(catalog->Programs().size(), 2u);
    EXPECT_EQ(catalog->Programs()[0].programNumber, 1);
    EXPECT_EQ(catalog->Programs()[1].programNumber, 2);
    EXPECT_EQ(catalog->Programs()[1].streams.size(), 2u);
    EXPECT_TRUE(catalog->Psi().PmtsComplete());
}

// The length byte is independent of the body, which lets a case declare more or fewer bytes than
// it supplies.
Bytes RawDescriptor(uint8_t tag, uint8_t length, const Bytes& body) { return Concat({{tag, length}, body}); }

// One PMT stream and the entry expected from it. The descriptors are raw bytes, so a case can
// contain malformed ones; impliedStreamType is 0 where the descriptors imply no other type.
struct StreamCase {
    const char* name;
    uint8_t streamType;
    Bytes descriptors;
    bool selected;
    uint16_t impliedStreamType;
    std::string language;  // 4 bytes
    std::vector<SubtitlingItem> subtitling;
    std::vector<TeletextItem> teletext;
};

class PmtStreamEntry : public testing::TestWithParam<StreamCase> {};

TEST_P(PmtStreamEntry, RecordsDescriptorsAndSelection) {
    const StreamCase& c = GetParam();
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    // The stream under test comes second, after a plain one, so its descriptors have to be
    // credited to the right entry.
    ts.Section(0x100, PmtSection(1, 0x1FF, {{0x02, 0x101, {}}, {c.streamType, 0x102, c.descriptors}}));
    AssembleAll(*catalog, SectionKind::Pmt, ts);
    ASSERT_EQ(catalog->Programs().size(), 1u);
    ASSERT_EQ(catalog->Programs()[0].streams.size(), 2u);
    const StreamEntry& s = catalog->Programs()[0].streams[1];
    EXPECT_EQ(s.pid, 0x102);
    // The PMT has one PCR PID, and it is recorded in each stream of the program.
    EXPECT_EQ(s.pcrPid, 0x1FF);
    EXPECT_EQ(catalog->Programs()[0].streams[0].pcrPid, 0x1FF);
    EXPECT_EQ(s.streamType, c.streamType);
    // Type 0x06 is selected only with an AC-3 descriptor, which also sets the implied type 0x81.
    // On type 0x02 the same descriptor implies nothing, since that type already says what the
    // stream is.
    EXPECT_EQ(s.selectedForAnalysis, c.selected);
    EXPECT_EQ(s.impliedStreamType, c.impliedStreamType);
    EXPECT_EQ(Language(s.language), c.language);
    // No packet of the stream has been analysed, so this is the initial value; 1 keeps the frame
    // period a valid fraction.
    EXPECT_EQ(s.found.video.framePeriodDen, 1u);
    ASSERT_EQ(s.subtitling.size(), c.subtitling.size());
    for (size_t i = 0; i < c.subtitling.size(); ++i) {
        // An entry occupies eight bytes: three of language, one of type and two for each page id.
        // The stored language gets a zero as its fourth byte.
        EXPECT_EQ(Language(s.subtitling[i].language), std::string(c.subtitling[i].language, 3) + '\0');
        EXPECT_EQ(s.subtitling[i].subtitlingType, c.subtitling[i].subtitlingType);
        EXPECT_EQ(s.subtitling[i].compositionPageId, c.subtitling[i].compositionPageId);
        EXPECT_EQ(s.subtitling[i].ancillaryPageId, c.subtitling[i].ancillaryPageId);
    }
    ASSERT_EQ(s.teletext.size(), c.teletext.size());
    for (size_t i = 0; i < c.teletext.size(); ++i) {
        // An entry occupies five bytes: three of language, one that holds the type in its upper
        // five bits and the magazine in its lower three, and one for the page. So 0x2B gives type
        // 5 and magazine 3, and 0x11 gives type 2 and magazine 1.
        EXPECT_EQ(Language(s.teletext[i].language), std::string(c.teletext[i].language, 3) + '\0');
        EXPECT_EQ(s.teletext[i].teletextType, c.teletext[i].teletextType);
        EXPECT_EQ(s.teletext[i].magazineNumber, c.teletext[i].magazineNumber);
        EXPECT_EQ(s.teletext[i].pageNumber, c.teletext[i].pageNumber);
    }
}

// The count form is needed: a string built from a literal of zeros would be empty.
const std::string kNoLanguage(4, '\0');
const Bytes kTwoTeletext = TeletextDescriptor({{"deu", 2, 1, 0x50}, {"fra", 5, 0, 0x88}});
const Bytes kTwoSubtitling = SubtitlingDescriptor({{"eng", 0x10, 1, 2}, {"deu", 0x20, 3, 4}});

// In subtitling_length_9 the ninth byte, 'f', opens a second entry that borrows the next
// descriptor's bytes: 0A 05 complete its language, 'r' is its type, 'a' 0x11 make page 0x6111 and
// 00 05 page 5. The descriptor walk still moves on by the declared 9, so the same bytes are read
// again as a language descriptor and give "ra\x11". An entry read past its descriptor therefore
// must not shift the walk. The teletext case of length 7 works the same way with entries of five
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PmtStreamEntry,
    testing::Values(StreamCase{"subtitling_two_entries",
                               0x06,
                               kTwoSubtitling,
                               false,
                               0,
                               kNoLanguage,
                               {{"eng", 0x10, 1, 2}, {"deu", 0x20, 3, 4}},
                               {}},
                    StreamCase{"subtitling_with_language",
                               0x06,
                               Concat({Iso639Descriptor("swe"), kTwoSubtitling}),
                               false,
                               0,
                               std::string("swe") + '\0',
                               {{"eng", 0x10, 1, 2}, {"deu", 0x20, 3, 4}},
                               {}},
                    StreamCase{"subtitling_length_0", 0x06, RawDescriptor(0x59, 0, {}), false, 0, kNoLanguage, {}, {}},
                    // A length of 9 reads a second entry completed by the 7 bytes after it.
                    StreamCase{"subtitling_length_9",
                               0x06,
                               Concat({RawDescriptor(0x59, 9, Bytes{'e', 'n', 'g', 0x10, 0, 1, 0, 2, 'f'}),
                                       RawDescriptor(0x0A, 5, Bytes{'r', 'a', 0x11, 0, 5})}),
                               false,
                               0,
                               std::string("ra\x11") + '\0',
                               {{"eng", 0x10, 1, 2}, {"f\x0a\x05", 'r', 0x6111, 0x0005}},
                               {}},
                    StreamCase{"teletext_length_10",
                               0x06,
                               kTwoTeletext,
                               false,
                               0,
                               kNoLanguage,
                               {},
                               {{"deu", 2, 1, 0x50}, {"fra", 5, 0, 0x88}}},
                    // A length of 7 reads a second entry completed by the 3 bytes after it.
                    StreamCase{"teletext_length_7",
                               0x06,
                               Concat({RawDescriptor(0x56, 7, Bytes{'d', 'e', 'u', 0x11, 0x50, 'n', 'o'}),
                                       Bytes{0xAA, 0x2B, 0xCC}}),
                               false,
                               0,
                               kNoLanguage,
                               {},
                               {{"deu", 2, 1, 0x50}, {"no\xaa", 5, 3, 0xCC}}},
                    StreamCase{"ac3_descriptor_on_type_6", 0x06, Ac3Descriptor(), true, 0x81, kNoLanguage, {}, {}},
                    StreamCase{"ac3_descriptor_on_type_2", 0x02, Ac3Descriptor(), true, 0, kNoLanguage, {}, {}},
                    StreamCase{"type_0x81_without_descriptor", 0x81, {}, true, 0, kNoLanguage, {}, {}},
                    StreamCase{"second_language_descriptor_wins",
                               0x03,
                               Concat({Iso639Descriptor("deu"), Iso639Descriptor("eng")}),
                               true,
                               0,
                               std::string("eng") + '\0',
                               {},
                               {}},
                    // A language descriptor too short for a code names no language.
                    StreamCase{"language_descriptor_of_length_2",
                               0x04,
                               RawDescriptor(0x0A, 2, Bytes{'d', 'e'}),
                               true,
                               0,
                               kNoLanguage,
                               {},
                               {}},
                    StreamCase{"mpeg1_video", 0x01, {}, true, 0, kNoLanguage, {}, {}},
                    StreamCase{"latm_audio", 0x11, {}, true, 0, kNoLanguage, {}, {}},
                    StreamCase{"h264_video", 0x1B, {}, true, 0, kNoLanguage, {}, {}},
                    StreamCase{"private_data_not_analysed", 0x06, {}, false, 0, kNoLanguage, {}, {}},
                    StreamCase{"unknown_descriptor_skipped",
                               0x06,
                               Concat({RawDescriptor(0x52, 1, {0x07}), kTwoSubtitling}),
                               false,
                               0,
                               kNoLanguage,
                               {{"eng", 0x10, 1, 2}, {"deu", 0x20, 3, 4}},
                               {}}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// Lengths that reach past the stored section: walks stop at the stored
// bytes and entries that would need bytes beyond them are not taken.
TEST(ParsePmt, LengthsPastTheSectionStopAtTheStoredBytes) {
    // PCR PID 0x101 and a program_info_length of 0, with the reserved bits set.
    const Bytes pcrAndInfo = {0xE1, 0x01, 0xF0, 0x00};
    struct Case {
        const char* name;
        Bytes body;  // after program_number's section header: PCR_PID on
        size_t streams;
        size_t subtitlingEntries;  // of the last stream
    };
    // The first case declares 16 bytes, two entries of 8. Eight are present and the CRC_32 adds 4,
    // so 4 are lacking and one entry is taken. In the third, program_info_length is 2 but its
    // descriptor takes 2 + 3 = 5 bytes; the streams start after the descriptor, and the one stream
    // is found. Where 0xFA or 0xFFF carries the walk past the section, no stream is reached.
    const Case cases[] = {
        // Declared 16 descriptor bytes, 8 present before the CRC_32: the second
        // entry would need 4 bytes beyond the section.
        {"subtitling entries past the end",
         Concat({pcrAndInfo, {0x06, 0xE1, 0x02, 0xF0, 0x12, 0x59, 0x10}, {'e', 'n', 'g', 0x10, 0, 1, 0, 1}}), 1, 1},
        {"ES_info_length past the end", Concat({pcrAndInfo, {0x06, 0xE1, 0x02, 0xFF, 0xFF}}), 1, 0},
        // program_info walked 3 bytes past its length: the stream loop runs 3
        // bytes into the CRC_32, where no whole entry is stored.
        {"stream loop extended past the section end",
         Concat({{0xE1, 0x01, 0xF0, 0x02, 0x09, 0x03, 0x00, 0x01, 0x02}, {0x06, 0xE1, 0x02, 0xF0, 0x00}}), 1, 0},
        {"program_info descriptor past the end",
         Concat({{0xE1, 0x01, 0xF0, 0x02, 0x09, 0xFA}, {0x06, 0xE1, 0x02, 0xF0, 0x00}}), 0, 0},
        {"program_info_length past the end", Concat({{0xE1, 0x01, 0xFF, 0xFF}, {0x06, 0xE1, 0x02, 0xF0, 0x00}}), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        // Table id 0x02 marks a PMT, and 1 is its program number. The body is passed raw, so the
        // lengths inside it can be wrong while the section around it is well formed.
        ts.Section(0x100, PsiSection(0x02, 1, c.body));
        AssembleAll(*catalog, SectionKind::Pmt, ts);
        // The program is listed in each case, even when none of its streams can be read.
        ASSERT_EQ(catalog->Programs().size(), 1u);
        const ProgramEntry& program = catalog->Programs()[0];
        ASSERT_EQ(program.streams.size(), c.streams);
        // Calling back() on an empty list is undefined, so the cases without streams stop at the
        // count.
        if (c.streams > 0) {
            EXPECT_EQ(program.streams.back().subtitling.size(), c.subtitlingEntries);
        }
    }
}

// A PMT PID that keeps bringing the PMTs of ever new programs the PAT does
// not list, or a PAT of many sections, cannot grow the catalogue without end.
TEST(CatalogueGrowth, IsBounded) {
    struct Case {
        const char* name;
        size_t streamsPerProgram;
        size_t programs;
    };
    // In the second case ten streams per program use up the stream limit first, so fewer programs
    // fit than kMaxPrograms allows.
    const Case cases[] = {
        {"programs bounded", 1, kMaxPrograms},
        {"streams bounded", 10, kMaxStreams / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        ts.Section(0, PatSection(1, {{1, 0x100}, {2, 0x100}}));
        std::vector<PmtStream> streams;
        for (size_t i = 0; i < c.streamsPerProgram; ++i)
            streams.push_back({0x06, static_cast<uint16_t>(0x300 + i), {}});
        // The numbers start at 100, so none is 1 or 2. Both listed programs stay missing, which
        // keeps the shared PID being read while the catalogue fills.
        for (size_t i = 0; i < kMaxPrograms + 50; ++i)
            ts.Section(0x100, PmtSection(static_cast<uint16_t>(100 + i), 0x101, streams));
        // The two listed programs come when the catalogue is already full. They are not added, but
        // must count as received, or the scan would wait for them without end.
        ts.Section(0x100, PmtSection(1, 0x101, streams));
        ts.Section(0x100, PmtSection(2, 0x101, streams));
        ScanAll(*catalog, ts);
        EXPECT_EQ(catalog->Programs().size(), c.programs);
        EXPECT_TRUE(catalog->Psi().PmtsComplete());
    }

    auto catalog = ExtractorCatalog();
    TsWriter ts;
    std::vector<PatProgram> entries;
    for (uint16_t n = 1; n <= 200; ++n) entries.push_back({n, 0x100});
    // 40 sections of 200 entries offer 8000 in all. The same program numbers recur in each section
    // and are not merged, so the list runs into its limit.
    for (int section = 0; section < 40; ++section)
        ts.Section(0, PatSection(1, entries, static_cast<uint8_t>(section), 39));
    ScanAll(*catalog, ts);
    // Sections count as received even when their entries no longer fit, so a PAT that is too large
    // still completes.
    EXPECT_TRUE(catalog->Psi().PatComplete());
    EXPECT_EQ(catalog->PatEntries().size(), kMaxPatEntries);
}

TEST(ParsePmt, UnlistedProgramIsAddedAndMarksOnlyProgramZero) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{0, 0x10}, {1, 0x100}}));
    // Program 9 comes on the PID that the PAT gives to program 1.
    ts.Section(0x100, PmtSection(9, 0x101, {{0x06, 0x102, {}}}));
    ScanAll(*catalog, ts);
    ASSERT_EQ(catalog->Programs().size(), 1u);
    EXPECT_EQ(catalog->Programs()[0].programNumber, 9);
    // The unlisted program sets the mark on the entry with program number 0. Program 1 keeps
    // waiting for its own PMT, so the PMTs do not count as complete.
    EXPECT_TRUE(catalog->PatEntries()[0].pmtParsed);
    EXPECT_FALSE(catalog->PatEntries()[1].pmtParsed);
    EXPECT_FALSE(catalog->Psi().PmtsComplete());
}

}  // namespace
}  // namespace kelvane
