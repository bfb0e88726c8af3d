// PMTs that come on PIDs the PAT does not name: the scan keeps the program,
// its PCR_PID and its streams, drops sections with a bad CRC_32, never lists
// a PMT PID the PAT names or a stream PID a PMT names, and follows at most a
// fixed number of such PIDs.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

struct Sent {
    uint16_t pid;
    Bytes section;
};

struct ExpectedProgram {
    uint16_t programNumber;
    uint16_t pmtPid;
    std::vector<uint16_t> pids;
};

Bytes Pmt(uint16_t program, std::vector<uint16_t> pids) {
    std::vector<PmtStream> streams;
    for (uint16_t pid : pids) streams.push_back({0x06, pid, {}});
    return PmtSection(program, 0x1FF, streams);
}

// The CRC_32 left as it was after a flipped bit of the first elementary_PID.
Bytes Damaged(Bytes section) {
    section[14] ^= 0x01;
    return section;
}

const Bytes kPatOne = PatSection(1, {{1, 0x100}});

struct Case {
    const char* name;
    std::vector<Sent> sent;
    std::vector<ExpectedProgram> programs;
};

const Case kCases[] = {
    {"PMT of program 2 beside the PAT's program 1",
     {{0, kPatOne}, {0x100, Pmt(1, {0x101})}, {0x200, Pmt(2, {0x201, 0x202})}},
     {{2, 0x200, {0x201, 0x202}}}},
    {"PMT of program 2 before the PAT",
     {{0x200, Pmt(2, {0x201})}, {0, kPatOne}, {0x100, Pmt(1, {0x101})}},
     {{2, 0x200, {0x201}}}},
    {"bad CRC_32", {{0, kPatOne}, {0x100, Pmt(1, {0x101})}, {0x200, Damaged(Pmt(2, {0x201}))}}, {}},
    {"bad CRC_32, then the good repeat",
     {{0, kPatOne}, {0x200, Damaged(Pmt(2, {0x201}))}, {0x200, Pmt(2, {0x201})}, {0x100, Pmt(1, {0x101})}},
     {{2, 0x200, {0x201}}}},
    {"PMT of a listed program before the PAT", {{0x100, Pmt(1, {0x101})}, {0, kPatOne}, {0x100, Pmt(1, {0x101})}}, {}},
    {"PMT section on a stream PID of program 1",
     {{0, kPatOne}, {0x100, Pmt(1, {0x101})}, {0x101, Pmt(2, {0x201})}},
     {}},
    {"repeats of the PMT count once",
     {{0, kPatOne}, {0x200, Pmt(2, {0x201})}, {0x200, Pmt(2, {0x201})}, {0x100, Pmt(1, {0x101})}},
     {{2, 0x200, {0x201}}}},
    {"no PAT", {{0x200, Pmt(2, {0x201})}}, {{2, 0x200, {0x201}}}},
};

TEST(UnlistedPmtProbe, ProgramsOfSectionSequences) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TsWriter ts;
        for (const Sent& sent : c.sent) ts.Section(sent.pid, sent.section);
        auto catalog = ExtractorCatalog();
        ScanAll(*catalog, ts);
        ASSERT_EQ(catalog->scan.UnlistedProgramCount(), static_cast<int32_t>(c.programs.size()));
        for (size_t p = 0; p < c.programs.size(); ++p) {
            const KelvaneUnlistedProgram* program = catalog->scan.UnlistedProgram(static_cast<int32_t>(p));
            ASSERT_NE(program, nullptr);
            EXPECT_EQ(program->programNumber, c.programs[p].programNumber);
            EXPECT_EQ(program->pmtPid, c.programs[p].pmtPid);
            EXPECT_EQ(program->pcrPid, 0x1FF);
            std::vector<uint16_t> pids;
            for (uint16_t s = 0; s < program->streamCount; ++s) pids.push_back(program->streams[s].pid);
            EXPECT_EQ(pids, c.programs[p].pids);
            EXPECT_EQ(program->streamsInPmt, c.programs[p].pids.size());
        }
        EXPECT_EQ(catalog->scan.UnlistedProgram(static_cast<int32_t>(c.programs.size())), nullptr);
        EXPECT_EQ(catalog->scan.UnlistedProgram(-1), nullptr);
    }
}

// The descriptor entries the catalogue reads for listed programs come with
// each stream; a PMT of more streams than the record holds keeps the first.
TEST(UnlistedPmtProbe, StreamsAndTheirDescriptors) {
    std::vector<PmtStream> streams = {
        {0x02, 0x201, {}},
        {0x06, 0x202, SubtitlingDescriptor({{"fra", 0x10, 3, 4}})},
        {0x06, 0x203, TeletextDescriptor({{"deu", 0x02, 1, 0x50}})},
        {0x03, 0x204, Iso639Descriptor("eng")},
    };
    for (uint16_t pid = 0x210; pid < 0x220; ++pid) streams.push_back({0x06, pid, {}});
    TsWriter ts;
    ts.Section(0, kPatOne);
    ts.Section(0x200, PmtSection(2, 0x201, streams));
    auto catalog = ExtractorCatalog();
    ScanAll(*catalog, ts);
    ASSERT_EQ(catalog->scan.UnlistedProgramCount(), 1);
    const KelvaneUnlistedProgram& program = *catalog->scan.UnlistedProgram(0);
    EXPECT_EQ(program.pcrPid, 0x201);
    EXPECT_EQ(program.streamsInPmt, streams.size());
    ASSERT_EQ(program.streamCount, KELVANE_UNLISTED_PROGRAM_STREAMS);
    EXPECT_EQ(program.streams[0].streamType, 0x02);
    const KelvaneUnlistedProgramStream& subtitles = program.streams[1];
    EXPECT_EQ(subtitles.subtitlingCount, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(subtitles.subtitling.language)), "fra");
    EXPECT_EQ(subtitles.subtitling.subtitlingType, 0x10);
    EXPECT_EQ(subtitles.subtitling.compositionPageId, 3);
    EXPECT_EQ(subtitles.subtitling.ancillaryPageId, 4);
    const KelvaneUnlistedProgramStream& teletext = program.streams[2];
    EXPECT_EQ(teletext.teletextCount, 1);
    EXPECT_EQ(teletext.teletext.magazineNumber, 1);
    EXPECT_EQ(teletext.teletext.pageNumber, 0x50);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(program.streams[3].language)), "eng");
    EXPECT_EQ(program.streams[15].pid, 0x21B);
}

// PMTs on more PIDs than the probe follows: the first ones are kept.
TEST(UnlistedPmtProbe, FollowsAFixedNumberOfPids) {
    TsWriter ts;
    ts.Section(0, kPatOne);
    for (uint16_t n = 0; n < UnlistedPmtProbe::kMaxPids + 4; ++n)
        ts.Section(static_cast<uint16_t>(0x300 + n), Pmt(static_cast<uint16_t>(10 + n), {0x400}));
    auto catalog = ExtractorCatalog();
    ScanAll(*catalog, ts);
    ASSERT_EQ(catalog->scan.UnlistedProgramCount(), UnlistedPmtProbe::kMaxPids);
    EXPECT_EQ(catalog->scan.UnlistedProgram(UnlistedPmtProbe::kMaxPids - 1)->pmtPid,
              0x300 + UnlistedPmtProbe::kMaxPids - 1);
}

}  // namespace
}  // namespace kelvane
