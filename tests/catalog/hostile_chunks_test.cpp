#include <gtest/gtest.h>

#include <random>

#include "catalog/catalog_limits.h"

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

// Valid PSI and analysed streams with bytes overwritten at random: whatever
// the lengths, pointers and flags say, the scan stays inside the chunk and
// the section filters (the asan build checks every access), and the
// catalogue stays within its bounds.
TEST(HostileChunks, MutatedStreamsStayInBounds) {
    TsWriter ts;
    ts.Section(0, PatSection(1, {{0, 0x10}, {1, 0x100}, {2, 0x200}}));
    ts.Section(0x11, SdtSection(1, 1, {{1, ServiceDescriptor(1, TextBytes("Provider"), TextBytes("Name"))}}));
    std::vector<SubtitlingItem> items(25, {"eng", 0x10, 1, 1});
    ts.Section(0x100, PmtSection(1, 0x101,
                                 {{0x1B, 0x101, Iso639Descriptor("eng")},
                                  {0x06, 0x102, Concat({SubtitlingDescriptor(items), Ac3Descriptor()})},
                                  {0x56, 0x103, TeletextDescriptor({{"deu", 2, 1, 0x50}})}}));
    ts.Section(0x200, PmtSection(2, 0x201, {{0x02, 0x201, {}}, {0x03, 0x202, {}}, {0x11, 0x203, {}}}));
    for (uint16_t pid : {0x101, 0x102, 0x201, 0x202, 0x203}) ts.Pes(pid, PesPacket(0xE0, Bytes(400, 0x00), 900));
    const Bytes original = ts.bytes();

    std::mt19937 random(20240607);
    for (int round = 0; round < 400; ++round) {
        Bytes chunk = original;
        const int flips = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < flips; ++i) chunk[random() % chunk.size()] = static_cast<uint8_t>(random());
        auto catalog = ExtractorCatalog();
        catalog->ScanChunk(chunk.data(), static_cast<int32_t>(chunk.size()));
        catalog->ScanChunk(chunk.data(), static_cast<int32_t>(chunk.size()));
        ASSERT_LE(catalog->PatEntries().size(), kMaxPatEntries);
        ASSERT_LE(catalog->Programs().size(), kMaxPrograms);
        ASSERT_LE(catalog->Services().size(), kMaxServices);
    }
}

}  // namespace
}  // namespace kelvane
