/*
 * Runs sequences of PSI sections through a whole scan and compares the resulting catalogue with a
 * table of expectations. A case lists sections with their PIDs; the helpers build valid sections
 * and then alter a header field or break the checksum. The test writes them in order to one
 * transport stream, scans it into a new catalogue, and checks programs, PMT completeness, bad
 * CRC_32 counts and services. A second test checks which PIDs have such a count at all.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

// The section with its section_number and last_section_number set.
Bytes Numbered(Bytes section, uint8_t number, uint8_t last) {
    // Bytes 6 and 7 are covered by the CRC_32, so without Resealed the section would be dropped as
    // damaged and its numbering never tested. The parameter is a copy, so kPatOne stays unchanged.
    section[6] = number;
    section[7] = last;
    return Resealed(section);
}

// The section announced as the next version: current_next_indicator 0.
Bytes NextVersion(Bytes section) {
    // Clears bit 0, current_next_indicator, and sets the lowest bit of version_number: 0xC1
    // (version 0, current) becomes 0xC2 (version 1, next).
    section[5] = static_cast<uint8_t>((section[5] & 0xFE) | (1 << 1));
    return Resealed(section);
}

// The section under another table_id (0x40: network_information_section).
Bytes OtherTable(Bytes section) {
    // Only the table_id differs and the CRC_32 is valid, so a reader has to reject the section by
    // its table_id.
    section[0] = 0x40;
    return Resealed(section);
}

// One bit flipped in the elementary_PID of the first stream, the CRC_32
// left as it was.
Bytes Damaged(Bytes section) {
    // For Pmt(1, {0x102}) this turns the PID into 0x103, so a missed CRC_32 check would show up in
    // the stream list. In kPatOne, 16 bytes long, byte 14 lies in the CRC_32 itself; the mismatch
    // is the same.
    section[14] ^= 0x01;
    return section;
}

struct Sent {
    uint16_t pid;
    Bytes section;
};

struct ExpectedProgram {
    uint16_t programNumber;
    // Compared in order. For a PMT of several sections that is section_number order: 0x102 from
    // section 0 precedes 0x103 and 0x104 even when section 1 arrives first.
    std::vector<uint16_t> pids;
};

struct PsiCase {
    const char* name;
    std::vector<Sent> sent;
    // In the order the PMTs arrive, not PAT order: where the PMT of program 2 is sent before that
    // of program 1, program 2 is expected first.
    std::vector<ExpectedProgram> programs;
    // True once every program in the PAT has its whole PMT. A PMT for unlisted program 9 is
    // catalogued but leaves this false, because program 1 is still without one.
    bool pmtsComplete;
    std::map<uint16_t, uint32_t> badCrc;  // by PSI PID; others 0
    std::vector<uint16_t> services;
};

// Must stay above kCases: both are initialised at run time in order of definition, and kCases
// copies this value.
const Bytes kPatOne = PatSection(1, {{1, 0x100}});
Bytes Pmt(uint16_t program, std::vector<uint16_t> pids) {
    std::vector<PmtStream> streams;
    // Stream type 0x06 with no descriptors; the cases compare only the PIDs.
    for (uint16_t pid : pids) streams.push_back({0x06, pid, {}});
    return PmtSection(program, 0x1FF, streams);
}
Bytes Sdt(uint16_t serviceId) {
    return SdtSection(1, 1, {{serviceId, ServiceDescriptor(1, TextBytes("P"), TextBytes("S"))}});
}

// Each case is written as one recording and scanned as one chunk.
const PsiCase kCases[] = {
    {"bad CRC_32 first PMT, then its good repeat",
     {{0, kPatOne}, {0x100, Damaged(Pmt(1, {0x102}))}, {0x100, Pmt(1, {0x102})}},
     {{1, {0x102}}},
     true,
     {{0x100, 1}},
     {}},
    {"PMT of two sections, section 1 first",
     {{0, kPatOne}, {0x100, Numbered(Pmt(1, {0x103, 0x104}), 1, 1)}, {0x100, Numbered(Pmt(1, {0x102}), 0, 1)}},
     {{1, {0x102, 0x103, 0x104}}},
     true,
     {},
     {}},
    {"PMT of two sections whose section 1 never comes",
     {{0, kPatOne}, {0x100, Numbered(Pmt(1, {0x102}), 0, 1)}, {0x100, Numbered(Pmt(1, {0x102}), 0, 1)}},
     {},
     false,
     {},
     {}},
    {"PAT in two sections, section 0 repeated",
     {{0, Numbered(kPatOne, 0, 1)},
      {0, Numbered(kPatOne, 0, 1)},
      {0, Numbered(PatSection(1, {{2, 0x200}}), 1, 1)},
      {0x200, Pmt(2, {0x202})},
      {0x100, Pmt(1, {0x102})}},
     {{2, {0x202}}, {1, {0x102}}},
     true,
     {},
     {}},
    {"PMT with current_next_indicator 0 before the current one",
     {{0, kPatOne}, {0x100, NextVersion(Pmt(1, {0x1F0}))}, {0x100, Pmt(1, {0x102})}},
     {{1, {0x102}}},
     true,
     {},
     {}},
    {"PAT with current_next_indicator 0 is not read",
     {{0, NextVersion(PatSection(1, {{5, 0x500}}))}, {0, kPatOne}, {0x100, Pmt(1, {0x102})}},
     {{1, {0x102}}},
     true,
     {},
     {}},
    {"repeated PMT of a program the PAT does not list",
     {{0, kPatOne}, {0x100, Pmt(9, {0x902})}, {0x100, Pmt(9, {0x902})}, {0x100, Pmt(9, {0x903})}},
     {{9, {0x902}}},
     false,
     {},
     {}},
    {"bad CRC_32 PAT and SDT, then good repeats",
     {{0x11, Damaged(Sdt(7))}, {0, Damaged(kPatOne)}, {0x11, Sdt(7)}, {0, kPatOne}, {0x100, Pmt(1, {0x102})}},
     {{1, {0x102}}},
     true,
     {{0, 1}, {0x11, 1}},
     {7}},
    {"section of another table_id on a PMT PID is not read",
     {{0, kPatOne}, {0x100, OtherTable(Pmt(1, {0x1F0}))}, {0x100, Pmt(1, {0x102})}},
     {{1, {0x102}}},
     true,
     {},
     {}},
};

TEST(PsiCollector, CataloguesOfSectionSequences) {
    for (const PsiCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TsWriter ts;
        for (const Sent& sent : c.sent) ts.Section(sent.pid, sent.section);
        auto catalog = ExtractorCatalog();
        ScanAll(*catalog, ts);
        // Guards the indexing below. A mismatch leaves the whole test, so later cases do not run.
        ASSERT_EQ(catalog->Programs().size(), c.programs.size());
        for (size_t p = 0; p < c.programs.size(); ++p) {
            const ProgramEntry& program = catalog->Programs()[p];
            EXPECT_EQ(program.programNumber, c.programs[p].programNumber);
            std::vector<uint16_t> pids;
            for (const StreamEntry& stream : program.streams) pids.push_back(stream.pid);
            EXPECT_EQ(pids, c.programs[p].pids);
        }
        EXPECT_EQ(catalog->Psi().PmtsComplete(), c.pmtsComplete);
        // 0x100 can be asked for in every case because each one sends an intact PAT listing it.
        for (uint16_t pid : {0x00, 0x11, 0x100}) {
            // A value no case expects, so a call that returns true without setting count fails the
            // comparison.
            uint32_t count = 99;
            EXPECT_TRUE(catalog->Psi().SectionsBadCrc(pid, count)) << pid;
            const auto expected = c.badCrc.find(pid);
            EXPECT_EQ(count, expected == c.badCrc.end() ? 0u : expected->second) << pid;
        }
        std::vector<uint16_t> services;
        for (const ServiceEntry& service : catalog->Services()) services.push_back(service.serviceId);
        EXPECT_EQ(services, c.services);
    }
}

// The PSI PIDs are 0, 0x11 and the PMT PIDs the PAT lists for programs
// other than 0; no other PID answers.
TEST(PsiCollector, PsiPids) {
    TsWriter ts;
    // No PMT is sent: 0x100 has to answer from the PAT entry alone. The entry for program 0
    // carries the network PID 0x10, which must not be taken for a PMT PID.
    ts.Section(0, PatSection(1, {{0, 0x10}, {1, 0x100}}));
    auto catalog = ExtractorCatalog();
    ScanAll(*catalog, ts);
    uint32_t count = 0;
    for (uint16_t pid : {0x00, 0x11, 0x100}) EXPECT_TRUE(catalog->Psi().SectionsBadCrc(pid, count)) << pid;
    for (uint16_t pid : {0x10, 0x101, 0x1FFF}) EXPECT_FALSE(catalog->Psi().SectionsBadCrc(pid, count)) << pid;
}

}  // namespace
}  // namespace kelvane
