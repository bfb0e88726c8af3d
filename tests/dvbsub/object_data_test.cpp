// Object data segments: placement, CLUT choice, fields, lines at the
// bitmap's edges, greyscale and hostile lengths.
#include <gtest/gtest.h>

#include "dvbsub/object_scene.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

TEST(ObjectData, FieldsFillAlternateRows) {
    ObjectScene fromTop;
    fromTop.Draw(Concat({Line8(1, 3), Line8(2, 3)}));
    ObjectScene twoFields;
    twoFields.Draw(Concat({Line8(1, 3), Line8(2, 3)}), Concat({Line8(3, 3), Line8(4, 3)}));
    struct Case {
        const ObjectScene& scene;
        uint32_t rows[5];
    } cases[] = {
        {fromTop, {1, 1, 2, 2, 0}},
        {twoFields, {1, 3, 2, 4, 0}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            uint32_t expected = c.rows[i] == 0 ? 0u : 0xFF000000u | c.rows[i];
            EXPECT_EQ(c.scene.Row(kRegionY + i, kRegionX, 3), std::vector<uint32_t>(3, expected)) << i;
        }
    }
}

// Lines are cut at the edges of their region (here 720 x 2, as wide as the
// page) and of the page; a line as wide as the page is drawn whole.
TEST(ObjectData, LinesAtAndPastTheRegionAndPageEdges) {
    struct Case {
        const char* name;
        uint16_t x, y;
        int run;
        int64_t opaque;
    } cases[] = {
        {"line one short of the width", 0, 0, 719, 2 * 719},
        {"line of the bitmap width", 0, 0, 720, 2 * 720},
        {"line longer than the region", 0, 0, 1000, 2 * 720},
        {"cut at the right edge", 715, 0, 10, 2 * 5},
        {"bottom row only", 0, 575, 4, 4},
        {"below the last row", 0, 576, 4, 0},
        {"far outside", 4000, 4000, 4, 0},
    };
    for (const Case& c : cases) {
        SubtitleDecoder decoder;
        ClutRecord& clut = Internals(decoder).clutSlots[0];
        clut = ClutRecord{1, 5, 256, {}};
        clut.entries[1] = Argb(9, 9, 9, 255);
        RegionSpec region;
        region.width = 720;
        region.height = 2;
        region.objects = {{kObject, 0, 0}};
        Decode(decoder, PesData({PageCompositionSegment({{1, c.x, c.y}}), RegionCompositionSegment(region),
                                 ObjectDataSegment(kObject, Line8(1, c.run)), EndOfDisplaySet()}));
        EXPECT_EQ(OpaqueCount(decoder), c.opaque) << c.name;
        EXPECT_EQ(decoder.PageCleared(), c.opaque == 0 ? 1 : 0) << c.name;
    }
}

TEST(ObjectData, ObjectsAreCutAtTheirRegion) {
    struct Case {
        const char* name;
        uint16_t x, y;  // of the object in the 600 x 64 region
        int run;
        int64_t opaque;
    } cases[] = {
        {"inside", 0, 0, 600, 2 * 600},          {"past the right edge", 590, 0, 30, 2 * 10},
        {"last row of the region", 0, 63, 5, 5}, {"below the region", 0, 64, 5, 0},
        {"right of the region", 600, 0, 5, 0},
    };
    for (const Case& c : cases) {
        ObjectScene scene(256, 3, {{kObject, c.x, c.y}});
        scene.Draw(Line8(1, c.run));
        EXPECT_EQ(OpaqueCount(scene.decoder), c.opaque) << c.name;
        EXPECT_EQ(Pixel(scene.decoder, kRegionX + kRegionWidth, kRegionY + c.y), 0u) << c.name;
    }
}

TEST(ObjectData, CutLineIsDrawnUpToTheRegionEdge) {
    ObjectScene scene(256, 3, {{kObject, 590, 0}});  // region at 100: columns 690 to 709
    scene.Draw(Line8(1, 20));
    EXPECT_EQ(scene.Row(kRegionY, 690, 10), std::vector<uint32_t>(10, 0xFF000001u));
    EXPECT_EQ(Pixel(scene.decoder, 689, kRegionY), 0u);
    EXPECT_EQ(Pixel(scene.decoder, 700, kRegionY), 0u);
    EXPECT_EQ(Pixel(scene.decoder, kRegionX, kRegionY + 2), 0u);  // nothing wrapped into the next line
}

TEST(ObjectData, Greyscale) {
    struct Case {
        uint32_t colour;
        uint32_t grey;
    } cases[] = {
        {Argb(255, 0, 0, 255), Argb(79, 79, 79, 255)},    {Argb(255, 255, 255, 255), Argb(255, 255, 255, 255)},
        {Argb(0, 255, 0, 128), Argb(150, 150, 150, 128)}, {Argb(0, 0, 255, 0), Argb(28, 28, 28, 0)},
        {Argb(10, 10, 10, 255), Argb(9, 9, 9, 255)},
    };
    for (const Case& c : cases) {
        ObjectScene scene;
        scene.decoder.SetGreyscale(1 != 0);
        Internals(scene.decoder).clutSlots[0].entries[1] = c.colour;
        scene.Draw(Line8(1, 1));
        EXPECT_EQ(Pixel(scene.decoder, kRegionX, kRegionY), c.grey) << std::hex << c.colour;
    }
}

TEST(ObjectData, GreyscaleTurnsRegionFillsGreyToo) {
    SubtitleDecoder decoder;
    decoder.SetGreyscale(1 != 0);
    Decode(decoder, PesData({ClutDefinitionSegment(5, {{1, 0x20, 82, 240, 90, 0}})}));
    RegionSpec region;
    region.fill = true;
    region.code8 = 1;
    region.objects = {{kObject, 0, 0}};
    Decode(decoder, PesData({PageCompositionSegment({{1, 0, 0}}), RegionCompositionSegment(region)}));
    EXPECT_EQ(Pixel(decoder, 0, 0), Argb(83, 83, 83, 255));  // from (239, 15, 14)
}

TEST(ObjectData, ClutByDefinitionOrRegionDepth) {
    SubtitleDecoder reference;
    struct Case {
        std::optional<uint16_t> clutEntries;
        uint8_t depth;
        uint32_t pixel;  // of 8-bit code 0x9F
    } cases[] = {
        {256, 1, 0xFF00009Fu},  // a defined CLUT wins over the depth
        {std::nullopt, 1, Internals(reference).defaultClut4.entries[3]},
        {std::nullopt, 2, Internals(reference).defaultClut16.entries[9]},
        {std::nullopt, 3, Internals(reference).defaultClut256.entries[0x9F]},
        {std::nullopt, 0, 0},
        {std::nullopt, 4, 0},
    };
    for (const Case& c : cases) {
        ObjectScene scene(c.clutEntries, c.depth);
        scene.Draw(Bits("00010010 10011111 00000000 00000000 11110000"));
        EXPECT_EQ(Pixel(scene.decoder, kRegionX, kRegionY), c.pixel) << int{c.depth};
        EXPECT_EQ(scene.decoder.PageCleared(), c.pixel == 0 ? 1 : 0) << int{c.depth};
    }
}

TEST(ObjectData, ObjectsThatAreNotPlacedAreIgnored) {
    struct Case {
        const char* name;
        uint16_t objectId;
        uint8_t pageRegion;
        uint8_t codingMethod;
    } cases[] = {
        {"object in no region", 8, 1, 0},
        {"region not in the page", kObject, 2, 0},
        {"character-coded object", kObject, 1, 1},
    };
    for (const Case& c : cases) {
        ObjectScene scene;
        Decode(scene.decoder, PesData({PageCompositionSegment({{c.pageRegion, kRegionX, kRegionY}})}));
        Decode(scene.decoder, PesData({Segment(0x13, ObjectDataBody(c.objectId, Line8(1, 5), {}, c.codingMethod)),
                                       EndOfDisplaySet()}));
        EXPECT_EQ(scene.decoder.PageCleared(), 1) << c.name;
        EXPECT_EQ(OpaqueCount(scene.decoder), 0) << c.name;
    }
}

TEST(ObjectData, ObjectListedTwiceIsDrawnTwice) {
    ObjectScene scene(256, 3, {{kObject, 0, 0}, {9, 20, 0}, {kObject, 40, 10}});
    scene.Draw(Line8(1, 2));
    EXPECT_EQ(OpaqueCount(scene.decoder), 2 * 2 * 2);
    EXPECT_EQ(Pixel(scene.decoder, kRegionX + 40, kRegionY + 10), 0xFF000001u);
    EXPECT_EQ(Pixel(scene.decoder, kRegionX + 20, kRegionY), 0u);
}

TEST(ObjectData, EveryRegionListingTheObjectTakesIt) {
    ObjectScene scene;
    RegionSpec second;
    second.regionId = 2;
    second.objects = {{kObject, 3, 1}};
    Decode(scene.decoder, PesData({PageCompositionSegment({{1, kRegionX, kRegionY}, {2, 300, 200}}),
                                   RegionCompositionSegment(second)}));
    scene.Draw(Line8(1, 2));
    EXPECT_EQ(Pixel(scene.decoder, 303, 201), 0xFF000001u);
    EXPECT_EQ(Pixel(scene.decoder, kRegionX, kRegionY), 0xFF000001u);
    EXPECT_EQ(OpaqueCount(scene.decoder), 2 * 2 * 2);
}

TEST(ObjectData, SubBlockEndings) {
    struct Case {
        const char* name;
        Bytes top;
        int64_t opaque;
    } cases[] = {
        {"pixels after the last end of line are dropped", Concat({Line8(1, 3), {0x12, 0x01, 0x00, 0x00}}), 6},
        {"a byte that is no data type is passed over", Concat({Line8(1, 3), {0x33}, Line8(1, 4)}), 14},
        {"zero data types are skipped", Concat({{0x00, 0x00}, Line8(1, 3)}), 6},
        {"empty lines move on two rows", Concat({{0xF0, 0xF0}, Line8(1, 3)}), 6},
    };
    for (const Case& c : cases) {
        ObjectScene scene;
        scene.Draw(c.top);
        EXPECT_EQ(OpaqueCount(scene.decoder), c.opaque) << c.name;
    }
}

// Object data whose block lengths are given independently of its bytes.
Bytes RawObjectSegment(uint16_t topLength, uint16_t bottomLength, const Bytes& blocks, int segmentLength = -1) {
    Bytes body;
    Put16(body, kObject);
    body.push_back(0x10);
    Put16(body, topLength);
    Put16(body, bottomLength);
    body.insert(body.end(), blocks.begin(), blocks.end());
    return Segment(0x13, body, kPage, segmentLength);
}

TEST(ObjectData, StringRunningPastItsSubBlockIsReadToItsEnd) {
    // The top block ends inside the string: the string is finished from the
    // bytes that follow, then the block ends before its end-of-line code.
    Bytes line = Line8(1, 3);  // 0x12, 00 83 01, 00 00, F0
    ObjectScene scene;
    Decode(scene.decoder,
           PesData({RawObjectSegment(3, static_cast<uint16_t>(line.size()), Concat({line, line})), EndOfDisplaySet()}));
    EXPECT_EQ(scene.Row(kRegionY, kRegionX, 3), std::vector<uint32_t>(3, 0u));
    EXPECT_EQ(Pixel(scene.decoder, kRegionX, kRegionY + 1), 0u);  // bottom block starts mid-line
    EXPECT_EQ(scene.decoder.PageCleared(), 1);                    // nothing shows
}

TEST(ObjectData, NoBitIsReadPastTheSegment) {
    struct Case {
        const char* name;
        uint16_t topLength;
        uint16_t bottomLength;
        Bytes blocks;
        int cut;  // bytes of blocks that the segment_length leaves out
        int64_t opaque;
    } cases[] = {
        // A bottom field past the segment's end is drawn from the top field.
        {"huge top length", 65535, 65535, Line8(1, 3), 0, 6},
        {"huge bottom length", 7, 65535, Concat({Line8(1, 3), Line8(2, 3)}), 0, 6},
        {"segment ends inside a string", 9, 0, Concat({Line8(1, 3), Line8(2, 3)}), 6, 3 * 2},
        {"segment ends inside the first string", 9, 0, Line8(1, 3), 4, 0},
        {"block starts past the segment", 65535, 10, Line8(1, 3), 0, 6},
        {"no blocks at all", 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        ObjectScene scene;
        Bytes segment =
            RawObjectSegment(c.topLength, c.bottomLength, c.blocks, 7 + static_cast<int>(c.blocks.size()) - c.cut);
        // The bytes cut from the segment are followed by an end of display
        // set, so the walk must still find it.
        Bytes data{0x20, 0x00};
        data.insert(data.end(), segment.begin(), segment.end() - c.cut);
        Bytes tail = Concat({EndOfDisplaySet(), {0xFF}});
        data.insert(data.end(), tail.begin(), tail.end());
        EXPECT_EQ(Decode(scene.decoder, data), DecodeResult::EndOfDisplaySet) << c.name;
        EXPECT_EQ(OpaqueCount(scene.decoder), c.opaque) << c.name;
    }
}

TEST(ObjectData, BytesAfterTheSegmentAreNeverPixelData) {
    // The object segment ends inside an 8-bit string. The next segment (of
    // another page) reads on as the rest of that string and an end of line,
    // which must not be drawn.
    ObjectScene scene;
    Bytes object = RawObjectSegment(100, 0, {0x12, 0x05});
    Bytes other = Segment(0x77, {0x00, 0x00, 0xF0}, 9);
    Bytes data = Concat({{0x20, 0x00}, object, other, EndOfDisplaySet(), {0xFF}});
    EXPECT_EQ(Decode(scene.decoder, data), DecodeResult::EndOfDisplaySet);
    EXPECT_EQ(OpaqueCount(scene.decoder), 0);
    EXPECT_EQ(scene.decoder.PageCleared(), 1);
}

TEST(ObjectData, ObjectDataCutBeforeItsFixedFieldsIsSkipped) {
    ObjectScene scene;
    Bytes data{0x20, 0x00, 0x0F, 0x13, 0x00, 0x01, 0x00, 0x06, 0x00, kObject, 0x10, 0x00, 0x05, 0x00};
    EXPECT_EQ(Decode(scene.decoder, data), DecodeResult::NoEndOfDisplaySet);
    EXPECT_EQ(scene.decoder.PageCleared(), 1);
}

}  // namespace
}  // namespace kelvane::test
