#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

constexpr uint16_t kSdtPid = 0x11;

// A PMT whose section needs more than one packet: many subtitling entries.
Bytes LongPmt(uint16_t programNumber, int entries) {
    std::vector<SubtitlingItem> items;
    for (int i = 0; i < entries; ++i) items.push_back({"eng", 0x10, static_cast<uint16_t>(i + 1), 1});
    return PmtSection(programNumber, 0x101, {{0x06, 0x102, SubtitlingDescriptor(items)}});
}

Bytes ServiceDescriptorOf(const char* name) { return ServiceDescriptor(0x01, TextBytes("Provider"), TextBytes(name)); }

TEST(SectionAssembly, PmtOfTwoPacketsIsParsedWhenItsLastPacketArrives) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0x100, LongPmt(1, 30));  // 12 + 2 + 240 + 5 + 4 bytes: two packets
    ASSERT_EQ(ts.packetCount(), 2);
    std::vector<uint8_t> first = Slice(ts.bytes(), 0, 188);
    std::vector<uint8_t> second = Slice(ts.bytes(), 188, 188);

    Assemble(*catalog, SectionKind::Pmt, first.data());
    EXPECT_TRUE(catalog->Programs().empty());
    Assemble(*catalog, SectionKind::Pmt, second.data());
    ASSERT_EQ(catalog->Programs().size(), 1u);
    ASSERT_EQ(catalog->Programs()[0].streams.size(), 1u);
    const StreamEntry& stream = catalog->Programs()[0].streams[0];
    ASSERT_EQ(stream.subtitling.size(), 30u);
    EXPECT_EQ(stream.subtitling[29].compositionPageId, 30);
}

// Section end and a new section start in one packet: the open section is
// finished with exactly pointer_field bytes, the new one collected afresh;
// both sections of the SDT are listed.
TEST(SectionAssembly, PacketEndingOneSdtSectionAndStartingTheNext) {
    std::vector<SdtService> many;
    for (uint16_t id = 1; id <= 8; ++id) many.push_back({id, ServiceDescriptorOf("Channel Name")});
    Bytes first = SdtSection(1, 1, many, 0, 1);
    Bytes second = SdtSection(1, 1, {{9, ServiceDescriptorOf("Ninth")}}, 1, 1);
    ASSERT_GT(first.size(), 183u);
    ASSERT_LT(first.size(), 183u + 180u);
    const size_t rest = first.size() - 183;

    auto catalog = ExtractorCatalog();
    Bytes p1 = PsiPacket(kSdtPid, true, Concat({{0x00}, Slice(first, 0, 183)}));
    Bytes p2 = PsiPacket(kSdtPid, true, Concat({{static_cast<uint8_t>(rest)}, Slice(first, 183, rest), second}), 1);
    Assemble(*catalog, SectionKind::Sdt, p1.data());
    EXPECT_TRUE(catalog->Services().empty());
    Assemble(*catalog, SectionKind::Sdt, p2.data());

    EXPECT_TRUE(catalog->Psi().SdtComplete());
    ASSERT_EQ(catalog->Services().size(), 9u);
    EXPECT_EQ(catalog->Services()[7].serviceId, 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(catalog->Services()[7].serviceName)), "Channel Name");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(catalog->Services()[8].serviceName)), "Ninth");
}

// Sections of other tables on PID 0x11 (SDT other 0x46, BAT 0x4A) are not
// read; the bytes in front of one still end an open SDT section, and a
// start with pointer_field 0 drops the open one.
TEST(SectionAssembly, ForeignTablesOnSdtPid) {
    std::vector<SdtService> many;
    for (uint16_t id = 1; id <= 8; ++id) many.push_back({id, ServiceDescriptorOf("Channel Name")});
    const Bytes sdt = SdtSection(1, 1, many);
    const size_t rest = sdt.size() - 183;
    struct Case {
        const char* name;
        uint8_t foreignTableId;
        bool tailBeforeForeign;  // the SDT's last bytes precede the foreign start
        size_t services;
        bool sdtComplete;
    };
    const Case cases[] = {
        {"BAT after the SDT's tail", 0x4A, true, 8, true},
        {"SDT other after the SDT's tail", 0x46, true, 8, true},
        {"BAT with pointer_field 0 drops the open SDT", 0x4A, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        Bytes foreign = PsiSection(c.foreignTableId, 1, Bytes(20, 0x00));
        Bytes p1 = PsiPacket(kSdtPid, true, Concat({{0x00}, Slice(sdt, 0, 183)}));
        Bytes p2 =
            c.tailBeforeForeign
                ? PsiPacket(kSdtPid, true, Concat({{static_cast<uint8_t>(rest)}, Slice(sdt, 183, rest), foreign}), 1)
                : PsiPacket(kSdtPid, true, Concat({{0x00}, foreign}), 1);
        // The foreign section's continuation: never part of the SDT.
        Bytes p3 = PsiPacket(kSdtPid, false, Bytes(184, 0x00), 2);
        for (const Bytes* p : {&p1, &p2, &p3}) Assemble(*catalog, SectionKind::Sdt, p->data());
        ASSERT_EQ(catalog->Services().size(), c.services);
        EXPECT_EQ(catalog->Psi().SdtComplete(), c.sdtComplete);
        if (c.services > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(catalog->Services().back().serviceName)),
                      "Channel Name");
        }
    }
}

// A section is parsed once: packets without a section start that follow a
// parsed section are not glued to it.
TEST(SectionAssembly, ParsedSectionTakesNoContinuationPackets) {
    auto catalog = ExtractorCatalog();
    Bytes pat = PatSection(1, {{1, 0x100}}, 0, 1);
    Bytes p1 = PsiPacket(0, true, Concat({{0x00}, pat}));
    Bytes p2 = PsiPacket(0, false, Bytes(184, 0x00), 1);
    Assemble(*catalog, SectionKind::Pat, p1.data());
    Assemble(*catalog, SectionKind::Pat, p2.data());
    EXPECT_EQ(catalog->PatEntries().size(), 1u);
    EXPECT_FALSE(catalog->Psi().PatComplete());
}

// Malformed section starts are skipped without reading outside the packet
// (each packet sits in a buffer of exactly 188 bytes) or writing past the
// filter's buffer, and the next good section is read.
TEST(SectionAssembly, MalformedSectionStartsAreSkipped) {
    const Bytes pat = PatSection(1, {{1, 0x100}});
    struct Case {
        const char* name;
        Bytes packet;
    };
    Bytes overlong = pat;
    overlong[1] = 0xB3;  // section_length 0x3FE = 1022: longer than a PAT may be
    overlong[2] = 0xFE;
    Bytes afc3Long = PsiPacket(0, true, {});
    afc3Long[3] = 0x30;
    afc3Long[4] = 0xFF;  // adaptation_field_length 255
    Bytes afc3Full = PsiPacket(0, true, {});
    afc3Full[3] = 0x30;
    afc3Full[4] = 183;  // adaptation field fills the packet
    Bytes afc3OnlyPointer = PsiPacket(0, true, {});
    afc3OnlyPointer[3] = 0x30;
    afc3OnlyPointer[4] = 182;  // one payload byte: pointer_field, no section
    afc3OnlyPointer[187] = 0x00;
    Bytes afc2 = PsiPacket(0, true, Concat({{0x00}, pat}));
    afc2[3] = 0x20;  // adaptation field only
    const Case cases[] = {
        {"section_length beyond 1021", PsiPacket(0, true, Concat({{0x00}, overlong}))},
        {"pointer_field past the packet", PsiPacket(0, true, Concat({{0xC8}, pat}))},
        {"pointer_field to the last byte", PsiPacket(0, true, Concat({{0xB6}, Bytes(182, 0xFF), pat}))},
        {"header cut by the packet end", PsiPacket(0, true, Concat({{0xB0}, Bytes(176, 0xFF), pat}))},
        {"adaptation_field_length 255", afc3Long},
        {"adaptation field to the packet end", afc3Full},
        {"payload of only pointer_field", afc3OnlyPointer},
        {"no payload", afc2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        Assemble(*catalog, SectionKind::Pat, c.packet.data());
        Bytes more = PsiPacket(0, false, Bytes(184, 0x00), 1);
        Assemble(*catalog, SectionKind::Pat, more.data());
        EXPECT_TRUE(catalog->PatEntries().empty());
        EXPECT_FALSE(catalog->Psi().PatComplete());
        Bytes good = PsiPacket(0, true, Concat({{0x00}, PatSection(1, {{3, 0x300}})}), 2);
        Assemble(*catalog, SectionKind::Pat, good.data());
        ASSERT_EQ(catalog->PatEntries().size(), 1u);
        EXPECT_EQ(catalog->PatEntries()[0].pmtPid, 0x300);
    }
}

// Sections of up to 1024 bytes (section_length 1021) are read; a longer
// one is skipped.
TEST(SectionAssembly, LongestSection) {
    for (size_t length : {1024u, 1025u}) {
        SCOPED_TRACE(length);
        Bytes section = PsiSection(0x00, 1, Bytes(length - 12, 0x00));
        ASSERT_EQ(section.size(), length);
        auto catalog = ExtractorCatalog();
        TsWriter ts;
        ts.Section(0, section);
        AssembleAll(*catalog, SectionKind::Pat, ts);
        EXPECT_EQ(catalog->Psi().PatComplete(), length == 1024u);
        EXPECT_EQ(catalog->PatEntries().size(), length == 1024u ? 253u : 0u);
    }
}

// Each PMT PID has a section filter of its own: a continuation packet of
// another PMT PID does not extend the section that is open.
TEST(SectionAssembly, ContinuationOfAnotherPmtPidIsNotGlued) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}, {2, 0x200}}));
    TsWriter pmt;
    pmt.Section(0x100, LongPmt(1, 30));
    ts.RawBytes(Slice(pmt.bytes(), 0, 188));
    ts.RawBytes(PsiPacket(0x200, false, Bytes(184, 0x00), 15));
    ts.RawBytes(Slice(pmt.bytes(), 188, 188));
    ts.Section(0x200, PmtSection(2, 0x201, {{0x06, 0x202, {}}}));
    ScanAll(*catalog, ts);
    ASSERT_EQ(catalog->Programs().size(), 2u);
    EXPECT_EQ(catalog->Programs()[0].programNumber, 1);
    ASSERT_EQ(catalog->Programs()[0].streams.size(), 1u);
    EXPECT_EQ(catalog->Programs()[0].streams[0].subtitling.size(), 30u);
    EXPECT_TRUE(catalog->Psi().PmtsComplete());
}

}  // namespace
}  // namespace kelvane
