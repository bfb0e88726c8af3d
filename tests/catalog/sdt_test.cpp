/*
 * Checks how service entries are read from SDT sections: order, name storage, repeats and
 * descriptor lengths that do not fit. Sections are built in memory, split into packets on PID 0x11
 * and handed to the SDT assembly without a full scan. The tests then read the service list and,
 * where it matters, whether the SDT is complete. Names are compared over the whole fixed-size
 * field, except in the last test, so stray bytes behind a name are caught too.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

// The parameter is a reference to an array of exactly 100 bytes, so a field of another size does
// not compile. The result keeps the zero bytes, and a full field needs no terminator.
std::string Field(const uint8_t (&field)[100]) { return std::string(reinterpret_cast<const char*>(field), 100); }

// The expected field content: "Three" becomes 5 characters and 95 zero bytes, while a 120-byte
// name keeps its first 100 bytes and has no terminating zero.
std::string Padded(const std::string& text) {
    std::string out = text.substr(0, 100);
    out.resize(100, '\0');
    return out;
}

// Can be called repeatedly on one catalogue: the packet writer is new each time, but the sections
// already seen stay with the catalogue.
void FeedSdt(ScannedCatalogue& catalog, const Bytes& section) {
    TsWriter ts;
    ts.Section(0x11, section);
    AssembleAll(catalog, SectionKind::Sdt, ts);
}

// Copies the characters byte for byte, so control bytes such as 0x05 reach the descriptor
// unchanged.
Bytes Service(const std::string& provider, const std::string& name) {
    return ServiceDescriptor(0x01, Bytes(provider.begin(), provider.end()), Bytes(name.begin(), name.end()));
}

TEST(ParseSdt, ServicesOfOneSectionInOrder) {
    auto catalog = ExtractorCatalog();
    FeedSdt(*catalog,
            SdtSection(1, 2, {{10, Service("P", "One")}, {20, Service("P", "Two")}, {30, Service("P", "Three")}}));
    ASSERT_EQ(catalog->Services().size(), 3u);
    EXPECT_EQ(catalog->Services()[0].serviceId, 10);
    EXPECT_EQ(catalog->Services()[2].serviceId, 30);
    EXPECT_EQ(Field(catalog->Services()[2].serviceName), Padded("Three"));
    EXPECT_EQ(Field(catalog->Services()[2].providerName), Padded("P"));
    EXPECT_TRUE(catalog->Psi().SdtComplete());
}

TEST(ParseSdt, NamesAreCopiedRawAndCutTo100Bytes) {
    struct Case {
        const char* name;
        std::string provider;
        std::string service;
    };
    // In the 120-byte case the service name is 99 times 'a' plus "bcdefgh", so the cut falls right
    // after 'b' and an error of one byte is visible.
    const Case cases[] = {
        {"empty provider", "", "Channel"},
        {"100-byte name", "Provider", std::string(100, 'n')},
        {"120-byte names", std::string(120, 'p'), std::string(99, 'a') + "bcdefgh"},
        {"character table selector kept", "\x05Prov", "\x10\x00\x02Kan\xe4l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        FeedSdt(*catalog, SdtSection(1, 2, {{5, Service(c.provider, c.service)}}));
        ASSERT_EQ(catalog->Services().size(), 1u);
        EXPECT_EQ(Field(catalog->Services()[0].providerName), Padded(c.provider));
        EXPECT_EQ(Field(catalog->Services()[0].serviceName), Padded(c.service));
    }
}

// Each section number of the SDT is listed once, in the order the sections
// come; a repeat adds nothing.
TEST(ParseSdt, EachSectionIsListedOnce) {
    struct Case {
        const char* name;
        std::vector<SdtService> first;
        std::vector<SdtService> second;
        bool firstRepeated;
        std::vector<uint16_t> listed;
    };
    // The list gets one entry per service descriptor, not per service: service 1 without
    // descriptors is left out, and service 1 with two descriptors appears twice.
    const Case cases[] = {
        {"first without descriptors", {{1, {}}}, {{2, Service("P", "A")}, {3, Service("P", "B")}}, false, {2, 3}},
        {"both with descriptors", {{1, Service("P", "A")}}, {{2, Service("P", "B")}}, false, {1, 2}},
        {"first section repeated", {{1, Service("P", "A")}}, {{2, Service("P", "B")}}, true, {1, 2}},
        {"two descriptors in one service", {{1, Concat({Service("P", "A"), Service("P", "B")})}}, {}, false, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        FeedSdt(*catalog, SdtSection(1, 2, c.first, 0, 1));
        if (c.firstRepeated) FeedSdt(*catalog, SdtSection(1, 2, c.first, 0, 1));
        // last_section_number is 1, so section 0 alone, even sent twice, must not complete the
        // table.
        EXPECT_FALSE(catalog->Psi().SdtComplete());
        // Section 1 completes the SDT even when it carries no services, as in the last case.
        FeedSdt(*catalog, SdtSection(1, 2, c.second, 1, 1));
        EXPECT_TRUE(catalog->Psi().SdtComplete());
        ASSERT_EQ(catalog->Services().size(), c.listed.size());
        for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(catalog->Services()[i].serviceId, c.listed[i]);
    }
}

TEST(ParseSdt, DescriptorLoopOf256BytesOrMore) {
    auto catalog = ExtractorCatalog();
    // The filler takes 2 + 254 = 256 bytes and the service descriptor 11, so
    // descriptors_loop_length is 267 (0x10B). Reading only its low byte would give 11, ending the
    // loop inside the filler: "After" would be lost and service 8 looked for in the wrong place.
    Bytes other = Descriptor(0x80, Bytes(254, 0x00));
    FeedSdt(*catalog, SdtSection(1, 2, {{7, Concat({other, Service("P", "After")})}, {8, Service("P", "Next")}}));
    ASSERT_EQ(catalog->Services().size(), 2u);
    EXPECT_EQ(Field(catalog->Services()[0].serviceName), Padded("After"));
    EXPECT_EQ(catalog->Services()[1].serviceId, 8);
}

// A service with an empty descriptor loop has no service descriptor; the
// next service's bytes are not read as one.
TEST(ParseSdt, EmptyDescriptorLoop) {
    auto catalog = ExtractorCatalog();
    FeedSdt(*catalog, SdtSection(1, 2, {{1, {}}, {2, Service("P", "Two")}}));
    ASSERT_EQ(catalog->Services().size(), 1u);
    EXPECT_EQ(catalog->Services()[0].serviceId, 2);
}

// Name lengths that do not fit the descriptor keep the bytes that are in
// it; nothing is read past the descriptor or the stored section.
TEST(ParseSdt, NameLengthsPastTheDescriptor) {
    struct Case {
        const char* name;
        Bytes descriptor;
        std::string provider;
        std::string service;
    };
    // In the first case 40 provider bytes are claimed but 4 remain, leaving nothing for a service
    // name. In the second, 50 are claimed and 3 remain. A descriptor of length 0 still lists its
    // service, with both names empty.
    const Case cases[] = {
        {"provider length past the descriptor", Bytes{0x48, 6, 0x01, 40, 'A', 'B', 'C', 'D'}, "ABCD", ""},
        {"service name length past the descriptor", Bytes{0x48, 7, 0x01, 1, 'P', 50, 'X', 'Y', 'Z'}, "P", "XYZ"},
        {"descriptor of length 0", Bytes{0x48, 0}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto catalog = ExtractorCatalog();
        // The descriptor is the last thing before the CRC_32, so reading too far would put
        // checksum bytes into a name and fail the full-field comparison.
        FeedSdt(*catalog, SdtSection(1, 2, {{3, c.descriptor}}));
        ASSERT_EQ(catalog->Services().size(), 1u);
        EXPECT_EQ(Field(catalog->Services()[0].providerName), Padded(c.provider));
        EXPECT_EQ(Field(catalog->Services()[0].serviceName), Padded(c.service));
    }
}

TEST(ParseSdt, DescriptorPastTheSectionEnd) {
    // descriptors_loop_length claims 200 bytes; the service descriptor's
    // length runs past the CRC_32: the names keep only the stored bytes.
    Bytes body = {0x00, 0x02, 0xFF, 0x00, 0x05, 0xFC, 0x80, 0xC8, 0x48, 0xF0, 0x01, 0x02, 'A', 'B'};
    auto catalog = ExtractorCatalog();
    // The body is wrapped with a header and a valid CRC_32, so the section is accepted and the
    // false lengths (200 for the loop, 0xF0 = 240 for the descriptor) reach the parser.
    FeedSdt(*catalog, PsiSection(0x42, 1, body));
    ASSERT_EQ(catalog->Services().size(), 1u);
    EXPECT_EQ(catalog->Services()[0].serviceId, 5);
    // The provider length of 2 does fit, giving "AB". The bytes after 'B' are already the CRC_32,
    // and the service name is not compared.
    EXPECT_EQ(Field(catalog->Services()[0].providerName).substr(0, 2), "AB");
}

}  // namespace
}  // namespace kelvane
