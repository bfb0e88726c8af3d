#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ts_writer.h"
#include "ts/crc32_mpeg.h"
#include "ts/section_filter.h"

namespace kelvane {
namespace {

using namespace test;

constexpr uint16_t kPid = 0x100;

// Records the sections a filter hands on.
struct Collected : SectionSink {
    void OnSection(const SectionView& section) override {
        tableIdExtensions.push_back(section.tableIdExtension);
        lengths.push_back(section.length);
    }
    std::vector<uint16_t> tableIdExtensions;
    std::vector<int32_t> lengths;
};

// One packet of kPid: payload_unit_start_indicator, continuity_counter,
// payload, 0xFF after it.
Bytes Packet(bool unitStart, uint8_t continuity, const Bytes& payload) {
    return SinglePacket({kPid, unitStart, 1, continuity, -1, payload});
}

// A section of table_id 0x02 whose table_id_extension names it, with a body
// of the given length.
Bytes Section(uint16_t id, size_t body) { return PsiSection(0x02, id, Bytes(body, 0x5A)); }

Bytes Tail(const Bytes& bytes, size_t from) { return Bytes(bytes.begin() + static_cast<long>(from), bytes.end()); }
Bytes Head(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(count)); }

TEST(Crc32Mpeg, CheckValueAndWholeSection) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc32Mpeg(reinterpret_cast<const uint8_t*>(check.data()), 9), 0x0376E6E7u);
    const Bytes section = Section(1, 20);
    EXPECT_EQ(Crc32Mpeg(section.data(), static_cast<int32_t>(section.size())), 0u);
}

TEST(SectionFilter, Reassembly) {
    const Bytes a = Section(1, 10);   // 22 bytes
    const Bytes b = Section(2, 400);  // 412 bytes: three packets
    Bytes damaged = Section(3, 10);
    damaged[10] ^= 0x40;
    Bytes shortForm = Section(4, 10);
    shortForm[1] &= 0x7F;  // section_syntax_indicator 0
    Bytes next = Section(5, 10);
    next[5] &= 0xFE;  // current_next_indicator 0
    next = Resealed(next);
    struct Case {
        const char* name;
        std::vector<Bytes> packets;
        std::vector<uint16_t> sections;
        uint32_t badCrc;
    };
    const Case cases[] = {
        {"sections back to back in one packet, then stuffing",
         {Packet(true, 0, Concat({{0x00}, a, Section(6, 4), Bytes{0xFF}, a}))},
         {1, 6},
         0},
        {"section over three packets",
         {Packet(true, 0, Concat({{0x00}, b})), Packet(false, 1, Tail(b, 183)), Packet(false, 2, Tail(b, 367))},
         {2},
         0},
        {"section starting in the last two bytes",
         {Packet(true, 0, Concat({{0xB5}, Bytes(181, 0xFF), Head(a, 2)})), Packet(false, 1, Tail(a, 2))},
         {1},
         0},
        {"tail before pointer_field ends the open section, then the next starts",
         {Packet(true, 0, Concat({{0x00}, b})), Packet(false, 1, Tail(b, 183)),
          Packet(true, 2, Concat({{static_cast<uint8_t>(b.size() - 367)}, Tail(b, 367), a}))},
         {2, 1},
         0},
        {"continuity gap drops the open section",
         {Packet(true, 0, Concat({{0x00}, b})), Packet(false, 2, Tail(b, 183)), Packet(false, 3, Tail(b, 367))},
         {},
         0},
        {"duplicate packet is ignored",
         {Packet(true, 0, Concat({{0x00}, b})), Packet(false, 1, Tail(b, 183)), Packet(false, 1, Tail(b, 183)),
          Packet(false, 2, Tail(b, 367))},
         {2},
         0},
        {"bad CRC_32 dropped and counted", {Packet(true, 0, Concat({{0x00}, damaged, a}))}, {1}, 1},
        {"short-form section and current_next_indicator 0 not handed on",
         {Packet(true, 0, Concat({{0x00}, shortForm, next, a}))},
         {1},
         0},
        {"pointer_field past the packet", {Packet(true, 0, Concat({{0xC0}, a}))}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionFilter filter(kPid);
        Collected collected;
        for (const Bytes& packet : c.packets) {
            ASSERT_EQ(packet.size(), 188u);
            filter.Feed(packet.data(), collected);
        }
        EXPECT_EQ(collected.tableIdExtensions, c.sections);
        EXPECT_EQ(filter.SectionsBadCrc(), c.badCrc);
    }
}

// After Break the packets that follow are taken as not adjacent: the open
// section is dropped and any continuity_counter accepted.
TEST(SectionFilter, BreakDropsTheOpenSection) {
    const Bytes b = Section(2, 400);
    SectionFilter filter(kPid);
    Collected collected;
    filter.Feed(Packet(true, 0, Concat({{0x00}, b})).data(), collected);
    filter.Break();
    filter.Feed(Packet(false, 1, Tail(b, 183)).data(), collected);
    filter.Feed(Packet(false, 2, Tail(b, 367)).data(), collected);
    filter.Break();
    filter.Feed(Packet(true, 0, Concat({{0x00}, Section(7, 4)})).data(), collected);
    EXPECT_EQ(collected.tableIdExtensions, std::vector<uint16_t>{7});
    EXPECT_EQ(filter.SectionsBadCrc(), 0u);
}

}  // namespace
}  // namespace kelvane
