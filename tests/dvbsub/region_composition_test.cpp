// Region composition segments: slots, their stores, object lists and fills.
#include <gtest/gtest.h>

#include <span>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

// A defined CLUT 5 whose entry i is the pixel i with alpha 255.
void DefineIndexClut(SubtitleDecoder& decoder, uint16_t entryCount = 256) {
    ClutRecord& clut = Internals(decoder).clutSlots[0];
    clut.inUse = 1;
    clut.clutId = 5;
    clut.entryCount = entryCount;
    for (uint32_t i = 0; i < 256; ++i) clut.entries[i] = 0xFF000000u | i;
    Internals(decoder).lastClutSlot = 0;
}

TEST(RegionComposition, StoresTheRegionAndItsObjects) {
    SubtitleDecoder decoder;
    RegionSpec shape;
    shape.regionId = 9;
    shape.fill = true;
    shape.width = 300;
    shape.height = 40;
    shape.level = 2;
    shape.depth = 2;
    shape.clutId = 3;
    shape.code8 = 0xAB;
    shape.code4 = 0xC;
    shape.code2 = 0x2;
    shape.objects = {{0x1234, 0xABC, 0x123}, {7, 5, 6, 1}, {8, 9, 10, 2}, {11, 12, 13, 3}};
    Decode(decoder, PesData({RegionCompositionSegment(shape)}));
    const RegionRecord& r = Internals(decoder).regionSlots[0];
    EXPECT_EQ(Internals(decoder).lastRegionSlot, 0);
    EXPECT_EQ(r.inUse, 1);
    EXPECT_EQ(r.regionId, 9);
    EXPECT_EQ(r.fillFlag, 1);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 40);
    EXPECT_EQ(r.compatibilityLevel, 2);
    EXPECT_EQ(r.depth, 2);
    EXPECT_EQ(r.clutId, 3);
    EXPECT_EQ(r.pixelCode8, 0xAB);
    EXPECT_EQ(r.pixelCode4, 0xC);
    EXPECT_EQ(r.pixelCode2, 0x2);
    ASSERT_EQ(r.objectCount, 4);
    EXPECT_EQ(r.objects[0].objectId, 0x1234);
    EXPECT_EQ(r.objects[0].horizontalPosition, 0xABC);
    EXPECT_EQ(r.objects[0].verticalPosition, 0x123);
    // Types 1 and 2 carry two colour bytes; the entries after them line up.
    EXPECT_EQ(r.objects[1].objectId, 7);
    EXPECT_EQ(r.objects[2].objectId, 8);
    EXPECT_EQ(r.objects[2].verticalPosition, 10);
    EXPECT_EQ(r.objects[3].objectId, 11);
    EXPECT_EQ(r.objects[3].horizontalPosition, 12);
}

TEST(RegionComposition, KeepsTheFirst50Objects) {
    SubtitleDecoder decoder;
    RegionSpec shape;
    for (uint16_t i = 0; i < 55; ++i) shape.objects.push_back({i, i, i});
    Decode(decoder, PesData({RegionCompositionSegment(shape)}));
    ASSERT_EQ(Internals(decoder).regionSlots[0].objectCount, 50);
    EXPECT_EQ(Internals(decoder).regionSlots[0].objects[49].objectId, 49);
}

TEST(RegionComposition, ObjectEntryCutByTheDataIsNotTaken) {
    SubtitleDecoder decoder;
    RegionSpec shape;
    shape.objects = {{1, 0, 0}, {2, 0, 0, 1}};
    Bytes data = PesData({RegionCompositionSegment(shape)}, false);
    data.pop_back();  // the second entry loses a colour byte, and the
    data[7] -= 1;     // segment_length still reaches into that entry
    Decode(decoder, data);
    EXPECT_EQ(Internals(decoder).regionSlots[0].objectCount, 1);
}

TEST(RegionComposition, SlotsRotateForNewIdsAndAreReusedForKnownOnes) {
    SubtitleDecoder decoder;
    for (uint8_t id = 1; id <= 16; ++id) {
        RegionSpec shape;
        shape.regionId = id;
        Decode(decoder, PesData({RegionCompositionSegment(shape)}));
    }
    EXPECT_EQ(Internals(decoder).lastRegionSlot, 15);
    RegionSpec again;
    again.regionId = 5;
    again.width = 11;
    Decode(decoder, PesData({RegionCompositionSegment(again)}));
    EXPECT_EQ(Internals(decoder).lastRegionSlot, 15);
    EXPECT_EQ(Internals(decoder).regionSlots[4].width, 11);

    RegionSpec seventeenth;
    seventeenth.regionId = 17;
    Decode(decoder, PesData({PageCompositionSegment({{1, 0, 0}})}));
    Decode(decoder, PesData({RegionCompositionSegment(seventeenth)}));
    EXPECT_EQ(Internals(decoder).lastRegionSlot, 0);
    EXPECT_EQ(Internals(decoder).regionSlots[0].regionId, 17);
    for (const RegionRecord& slot : Internals(decoder).regionSlots) EXPECT_NE(slot.regionId, 1);
}

// The fill writes the background code of the region's depth, whatever its
// level of compatibility; the code is coloured when the page is composed.
TEST(RegionComposition, FillCodeByDepth) {
    struct Case {
        uint8_t depth;
        uint8_t level;
        uint16_t entryCount;
        uint32_t pixel;
    } cases[] = {
        {3, 3, 256, 0xFF00009Au},                            // 8-bit code
        {3, 1, 256, 0xFF00009Au}, {2, 2, 256, 0xFF0000DDu},  // 4-bit code 0xD through the 4-to-8 map
        {2, 1, 16, 0xFF00000Du},  {2, 3, 16, 0xFF00000Du},
        {1, 1, 256, 0xFF000088u},  // 2-bit code 2 through the 2-to-8 map
        {1, 1, 4, 0xFF000002u},   {1, 2, 16, 0xFF000008u},
        {1, 3, 4, 0xFF000002u},   {3, 3, 6, 0u},  // unusable table size
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        DefineIndexClut(decoder, c.entryCount);
        RegionSpec shape;
        shape.fill = true;
        shape.depth = c.depth;
        shape.level = c.level;
        shape.code8 = 0x9A;
        shape.code4 = 0xD;
        shape.code2 = 0x2;
        shape.width = 4;
        shape.height = 3;
        shape.objects = {{1, 0, 0}};
        Decode(decoder, PesData({PageCompositionSegment({{1, 100, 50}}), RegionCompositionSegment(shape)}));
        std::string what = "depth " + std::to_string(c.depth) + " level " + std::to_string(c.level);
        EXPECT_EQ(Pixel(decoder, 100, 50), c.pixel) << what;
        EXPECT_EQ(Pixel(decoder, 103, 52), c.pixel) << what;
        EXPECT_EQ(Pixel(decoder, 104, 52), 0u) << what;
        EXPECT_EQ(Pixel(decoder, 103, 53), 0u) << what;
        EXPECT_EQ(Pixel(decoder, 99, 50), 0u) << what;
        EXPECT_EQ(decoder.PageCleared(), c.pixel == 0 ? 1 : 0) << what;
    }
}

// A new store holds the background code, filled or not; no CLUT is needed
// to fill it.
TEST(RegionComposition, NewStoreStartsAsTheBackgroundCode) {
    SubtitleDecoder reference;
    struct Case {
        bool fill;
        bool defineClut;
        uint32_t pixel;
    } cases[] = {
        {false, true, 0xFF00009Au},
        {true, true, 0xFF00009Au},
        {true, false, Internals(reference).defaultClut256.entries[0x9A]},
        {false, false, Internals(reference).defaultClut256.entries[0x9A]},
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        if (c.defineClut) DefineIndexClut(decoder);
        RegionSpec shape;
        shape.fill = c.fill;
        shape.code8 = 0x9A;
        shape.width = 10;
        shape.height = 5;
        shape.objects = {{1, 0, 0}};
        Decode(decoder, PesData({PageCompositionSegment({{1, 100, 50}}), RegionCompositionSegment(shape)}));
        EXPECT_EQ(Pixel(decoder, 100, 50), c.pixel) << c.fill << c.defineClut;
        EXPECT_EQ(Pixel(decoder, 109, 54), c.pixel) << c.fill << c.defineClut;
    }
}

// A recomposition of the same region with its size and no fill keeps its
// codes; another size, or the fill, sets them all to the background code.
TEST(RegionComposition, StoreKeepsItsCodesUntilResizedOrFilled) {
    struct Case {
        const char* name;
        uint16_t width;
        bool fill;
        uint32_t pixel;
    } cases[] = {
        {"same size", 10, false, 0xFF000001u},
        {"same size, filled", 10, true, 0xFF00009Au},
        {"wider", 12, false, 0xFF00009Au},
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        DefineIndexClut(decoder);
        RegionSpec shape;
        shape.width = 10;
        shape.height = 5;
        shape.code8 = 0x9A;
        shape.objects = {{7, 0, 0}};
        Decode(decoder, PesData({PageCompositionSegment({{1, 100, 50}}), RegionCompositionSegment(shape),
                                 ObjectDataSegment(7, Bits("00010010 00000001 00000000 00000000 11110000"))}));
        ASSERT_EQ(Pixel(decoder, 100, 50), 0xFF000001u) << c.name;
        shape.width = c.width;
        shape.fill = c.fill;
        shape.objects = {};
        Decode(decoder, PesData({RegionCompositionSegment(shape)}));
        EXPECT_EQ(Pixel(decoder, 100, 50), c.pixel) << c.name;
    }
}

TEST(RegionComposition, FillIsClippedToTheBitmap) {
    struct Case {
        uint16_t x, y, width, height;
        int64_t filled;
    } cases[] = {
        {700, 570, 100, 100, 20 * 6}, {0, 0, 1000, 600, 720 * 576},  {720, 0, 10, 10, 0},
        {0, 576, 10, 10, 0},          {65535, 65535, 4096, 4096, 0}, {10, 10, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        DefineIndexClut(decoder);
        RegionSpec shape;
        shape.fill = true;
        shape.code8 = 0x9A;
        shape.width = c.width;
        shape.height = c.height;
        shape.objects = {{1, 0, 0}};
        Decode(decoder, PesData({PageCompositionSegment({{1, c.x, c.y}}), RegionCompositionSegment(shape)}));
        EXPECT_EQ(OpaqueCount(decoder), c.filled) << c.x << "," << c.y;
    }
}

TEST(RegionComposition, RegionListedTwiceIsShownTwice) {
    SubtitleDecoder decoder;
    DefineIndexClut(decoder);
    RegionSpec shape;
    shape.fill = true;
    shape.code8 = 0x9A;
    shape.width = 10;
    shape.height = 5;
    shape.objects = {{1, 0, 0}};
    Decode(decoder, PesData({PageCompositionSegment({{1, 100, 50}, {1, 300, 20}}), RegionCompositionSegment(shape)}));
    EXPECT_EQ(OpaqueCount(decoder), 2 * 50);
    EXPECT_EQ(Pixel(decoder, 100, 50), 0xFF00009Au);
    EXPECT_EQ(Pixel(decoder, 309, 24), 0xFF00009Au);
    std::span<const ShownRegion> shown = decoder.ShownRegions();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rect, (PixelRect{100, 50, 110, 55}));
    EXPECT_EQ(shown[1].rect, (PixelRect{300, 20, 310, 25}));
}

// The stores of a decoder hold at most 32 MiB: a region composition that
// would take more is ignored, and leaves its slot and the rotation alone.
TEST(RegionComposition, StoresStayWithinTheirBudget) {
    SubtitleDecoder decoder;
    auto compose = [&](uint8_t id, uint16_t width, uint16_t height) {
        RegionSpec shape;
        shape.regionId = id;
        shape.width = width;
        shape.height = height;
        // Stuffing after the data makes the packet long enough for the
        // work of making the largest stores.
        Bytes data = PesData({RegionCompositionSegment(shape)});
        data.resize(data.size() + 8192, 0xFF);
        Decode(decoder, data);
    };
    compose(1, 4096, 4096);
    compose(2, 4096, 4096);
    ASSERT_EQ(decoder.StoreBytesUsed(), kStoreBytesPerDecoder);
    compose(3, 1, 1);
    EXPECT_EQ(Internals(decoder).lastRegionSlot, 1);
    EXPECT_EQ(Internals(decoder).regionSlots[2].inUse, 0);
    compose(1, 4096, 4097);  // one row more than its memory
    EXPECT_EQ(Internals(decoder).regionSlots[0].height, 4096);
    EXPECT_EQ(decoder.RegionStores()[0].Height(), 4096);
    compose(2, 10, 10);  // smaller: the memory is kept for the slot
    compose(3, 1, 1);
    EXPECT_EQ(Internals(decoder).regionSlots[2].inUse, 0);
    compose(65, 0xFFFF, 0xFFFF);
    EXPECT_EQ(Internals(decoder).lastRegionSlot, 1);
    EXPECT_LE(decoder.StoreBytesUsed(), kStoreBytesPerDecoder);
}

TEST(RegionComposition, FixedFieldsPastTheDataSkipTheSegment) {
    SubtitleDecoder decoder;
    Bytes data = PesData({RegionCompositionSegment(RegionSpec{})}, false);
    data.pop_back();
    data[7] = static_cast<uint8_t>(data.size() - 8);  // segment_length fits the shortened data
    Decode(decoder, data);
    EXPECT_EQ(Internals(decoder).regionSlots[0].inUse, 0);
    EXPECT_EQ(Internals(decoder).lastRegionSlot, -1);
}

}  // namespace
}  // namespace kelvane::test
