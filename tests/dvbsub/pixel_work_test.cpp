// What the data of one PES packet may draw: kPixelWorkPerByte pixels for
// each of its bytes (at least one transport packet's payload) and one page,
// at most an HD one. The display sets broadcasters send in a few dozen
// bytes come out whole; a fill of the largest region from such a packet is
// skipped, and a page larger than HD is drawn again only as far as its
// packet's bytes pay for it.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

// A defined CLUT 5 whose entries are opaque.
void DefineOpaqueClut(SubtitleDecoder& decoder) {
    ClutRecord& clut = Internals(decoder).clutSlots[0];
    clut.inUse = 1;
    clut.clutId = 5;
    clut.entryCount = 256;
    for (uint32_t i = 0; i < 256; ++i) clut.entries[i] = 0xFF000000u | i;
    Internals(decoder).lastClutSlot = 0;
}

TEST(PixelWork, ShortDisplaySetsOfWholeRegionsAreDrawnInFull) {
    struct Case {
        const char* name;
        uint16_t displayWidth;  // 0: no display definition
        uint16_t displayHeight;
        uint16_t x, y, width, height;
        int64_t opaque;
    };
    const Case cases[] = {
        {"a region over the whole 720 x 576 page", 0, 0, 0, 0, 720, 576, 720 * 576},
        {"the lower quarter of a 1920 x 1080 page", 1920, 1080, 0, 810, 1920, 270, 1920 * 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleDecoder decoder;
        DefineOpaqueClut(decoder);
        RegionSpec region;
        region.fill = true;
        region.code8 = 0x40;
        region.width = c.width;
        region.height = c.height;
        const Bytes display =
            c.displayWidth == 0 ? Bytes{} : Segment(0x14, DisplayDefinitionBody(c.displayWidth, c.displayHeight));
        const Bytes data = PesData(
            {display, PageCompositionSegment({{1, c.x, c.y}}), RegionCompositionSegment(region), EndOfDisplaySet()});
        ASSERT_LT(data.size(), 64u);
        EXPECT_EQ(Decode(decoder, data), DecodeResult::EndOfDisplaySet);
        EXPECT_EQ(OpaqueCount(decoder), c.opaque);
        EXPECT_LE(decoder.PixelWorkTaken(),
                  kPixelWorkPerByte * kPixelWorkMinimumBytes +
                      std::min(int64_t{decoder.BitmapWidth()} * decoder.BitmapHeight(), kPagePixelWork));
    }
}

TEST(PixelWork, AFillBeyondTheBoundIsSkipped) {
    SubtitleDecoder decoder;
    DefineOpaqueClut(decoder);
    RegionSpec region;
    region.fill = true;
    region.code8 = 0x40;
    region.width = 4096;
    region.height = 4096;
    Decode(decoder, PesData({PageCompositionSegment({{1, 0, 0}}), RegionCompositionSegment(region)}));
    EXPECT_EQ(Internals(decoder).regionSlots[0].inUse, 0);
    EXPECT_EQ(OpaqueCount(decoder), 0);
    // The same from a packet long enough for its work.
    Bytes data = PesData({PageCompositionSegment({{1, 0, 0}}), RegionCompositionSegment(region)});
    data.resize(4200, 0xFF);
    Decode(decoder, data);
    EXPECT_EQ(Internals(decoder).regionSlots[0].inUse, 1);
    EXPECT_EQ(OpaqueCount(decoder), 720 * 576);
}

// A full HD page stays recoloured in full by CLUT definitions that come
// alone in packets of a few dozen bytes.
TEST(PixelWork, AShortClutPacketRecoloursAWholeHdPage) {
    SubtitleDecoder decoder;
    RegionSpec region;
    region.fill = true;
    region.code8 = 0x40;
    region.width = 1920;
    region.height = 1080;
    const auto clut = [](uint8_t y) { return ClutDefinitionSegment(5, {{0x40, 0x20, y, 128, 128, 0}}); };
    // Filled and drawn once: a packet long enough for both.
    Bytes first = PesData({Segment(0x14, DisplayDefinitionBody(1920, 1080)), PageCompositionSegment({{1, 0, 0}}),
                           clut(100), RegionCompositionSegment(region), EndOfDisplaySet()});
    first.resize(1100, 0xFF);
    ASSERT_EQ(Decode(decoder, first), DecodeResult::EndOfDisplaySet);
    ASSERT_EQ(OpaqueCount(decoder), 1920 * 1080);
    const uint32_t before = Pixel(decoder, 1919, 1079);
    for (uint8_t y : {160, 220}) {
        SCOPED_TRACE(static_cast<int>(y));
        const Bytes recolour = PesData({clut(y), EndOfDisplaySet()});
        ASSERT_LT(recolour.size(), 32u);
        ASSERT_EQ(Decode(decoder, recolour), DecodeResult::EndOfDisplaySet);
        const uint32_t colour = Pixel(decoder, 0, 0);
        EXPECT_NE(colour, before);
        int64_t recoloured = 0;
        for (int64_t i = 0; i < int64_t{1920} * 1080; ++i) recoloured += decoder.Pixels()[i] == colour;
        EXPECT_EQ(recoloured, 1920 * 1080);
    }
}

// Beyond an HD page, a page is drawn again as far as the bytes of the
// packet pay for it: a band of a 4096 x 2160 page, filled and drawn by a
// packet of a few dozen bytes, is not drawn whole until a packet long
// enough recolours it.
TEST(PixelWork, APageBeyondHdIsDrawnAsFarAsTheBytesPay) {
    SubtitleDecoder decoder;
    DefineOpaqueClut(decoder);
    RegionSpec region;
    region.fill = true;
    region.code8 = 0x40;
    region.width = 4096;
    region.height = 400;
    Bytes data = PesData({Segment(0x14, DisplayDefinitionBody(4096, 2160)), PageCompositionSegment({{1, 0, 1660}}),
                          RegionCompositionSegment(region), EndOfDisplaySet()});
    ASSERT_LT(data.size(), 64u);
    Decode(decoder, data);
    EXPECT_LT(OpaqueCount(decoder), 4096 * 400);
    EXPECT_LE(decoder.PixelWorkTaken(), kPixelWorkPerByte * kPixelWorkMinimumBytes + kPagePixelWork);
    // Recoloured by a packet long enough, the whole band is drawn.
    Bytes recolour = PesData({ClutDefinitionSegment(5, {{0x40, 0x20, 120, 128, 128, 0}}), EndOfDisplaySet()});
    recolour.resize(500, 0xFF);
    Decode(decoder, recolour);
    EXPECT_EQ(OpaqueCount(decoder), 4096 * 400);
}

// 300 small packets on a 4096 x 4096 page, each with 16 filled regions of
// 1024 x 1024 and a CLUT that recolours them all: every packet draws no more
// than its bytes and one HD page pay for, where one 4096 x 4096 page each
// would be 5 * 10^9 pixels.
TEST(PixelWork, RecolouringALargePageInEveryPacketIsBounded) {
    SubtitleDecoder decoder;
    std::vector<PageEntry> entries;
    std::vector<RegionSpec> regions;
    for (uint8_t r = 0; r < 16; ++r) {
        entries.push_back({r, static_cast<uint16_t>(r % 4 * 1024), static_cast<uint16_t>(r / 4 * 1024)});
        RegionSpec region;
        region.regionId = r;
        region.fill = true;
        region.code8 = r;
        region.width = 1024;
        region.height = 1024;
        regions.push_back(region);
    }
    constexpr int kPackets = 300;
    int64_t bound = 0;
    int64_t bytes = 0;
    for (int i = 0; i < kPackets; ++i) {
        Bytes data{0x20, 0x00};
        const auto add = [&data](const Bytes& segment) { data.insert(data.end(), segment.begin(), segment.end()); };
        add(Segment(0x14, DisplayDefinitionBody(4096, 4096)));
        add(PageCompositionSegment(entries));
        std::vector<ClutEntry> colours;
        for (uint8_t r = 0; r < 16; ++r) {
            colours.push_back({r, 0x20, static_cast<uint8_t>(16 + (i * 7 + r) % 200), 128, 128, 0});
        }
        add(ClutDefinitionSegment(5, colours));
        for (const RegionSpec& region : regions) add(RegionCompositionSegment(region));
        add(EndOfDisplaySet());
        Decode(decoder, data);
        bytes += static_cast<int64_t>(data.size());
        bound += kPixelWorkPerByte * std::max<int64_t>(static_cast<int64_t>(data.size()), kPixelWorkMinimumBytes) +
                 kPagePixelWork;
    }
    EXPECT_LT(bytes, 206 * 1024);
    EXPECT_LE(decoder.PixelWorkTaken(), bound);
    EXPECT_LT(decoder.PixelWorkTaken(), int64_t{kPackets} * 4096 * 4096 / 2);
}

}  // namespace
}  // namespace kelvane::test
