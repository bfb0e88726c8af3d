// The page as a viewer sees it after each display set, for the patterns of
// real broadcasts: each region keeps its own pixel codes, and the page is
// composed from the regions its page composition lists, coloured by their
// CLUTs as they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

const uint32_t kWhite = Argb(235, 235, 235, 255);
const uint32_t kRed = Argb(239, 15, 14, 255);

struct Probe {
    int x, y;
    uint32_t pixel;
};

struct Step {
    Bytes pes;
    int64_t opaque;
    std::vector<Probe> probes;
    std::optional<std::vector<ShownRegion>> shown = std::nullopt;
};

struct Pattern {
    const char* name;
    std::vector<Step> steps;
};

// A word: one line of run pixels of code 1 on both fields.
Bytes Word(uint16_t objectId, int run) { return ObjectDataSegment(objectId, Line8(1, run)); }

Bytes WhiteClut() { return ClutDefinitionSegment(0, {{0, 0xE0, 0, 128, 128, 0}, {1, 0xE0, 235, 128, 128, 0}}); }

RegionSpec Row(uint8_t id, bool fill, std::vector<ObjectEntry> objects, uint16_t width = 720, uint16_t height = 36) {
    RegionSpec region;
    region.regionId = id;
    region.fill = fill;
    region.width = width;
    region.height = height;
    region.clutId = 0;
    region.objects = std::move(objects);
    return region;
}

std::vector<Pattern> Patterns() {
    std::vector<Pattern> patterns;
    // Live subtitles: every display set lists both rows; row 0 comes again
    // without objects and keeps its words, row 1 gets the next word.
    patterns.push_back(
        {"live word by word",
         {{PesData({PageCompositionSegment({{0, 0, 382}, {1, 0, 418}}, 5, 1),
                    RegionCompositionSegment(Row(0, true, {{10, 20, 4}})), RegionCompositionSegment(Row(1, true, {})),
                    WhiteClut(), Word(10, 30), EndOfDisplaySet()}),
           2 * 30,
           {{20, 386, kWhite}, {49, 387, kWhite}, {50, 386, 0}}},
          {PesData({PageCompositionSegment({{0, 0, 382}, {1, 0, 418}}), RegionCompositionSegment(Row(0, false, {})),
                    RegionCompositionSegment(Row(1, false, {{11, 20, 4}})), Word(11, 40), EndOfDisplaySet()}),
           2 * (30 + 40),
           {{20, 386, kWhite}, {20, 422, kWhite}, {59, 423, kWhite}}},
          {PesData({PageCompositionSegment({{0, 0, 382}, {1, 0, 418}}), RegionCompositionSegment(Row(0, false, {})),
                    RegionCompositionSegment(Row(1, false, {{12, 80, 4}})), Word(12, 25), EndOfDisplaySet()}),
           2 * (30 + 40 + 25),
           {{20, 386, kWhite}, {20, 422, kWhite}, {80, 422, kWhite}, {104, 423, kWhite}},
           std::vector<ShownRegion>{{0, {0, 382, 720, 418}}, {1, {0, 418, 720, 454}}}}}});
    // A two-row subtitle on an HD page, then a one-row one whose page lists
    // only region 0, now where row 1 was.
    patterns.push_back(
        {"rows that leave or move",
         {{PesData({Segment(0x14, DisplayDefinitionBody(1920, 1080)),
                    PageCompositionSegment({{0, 0, 790}, {1, 0, 872}}, 5, 1),
                    RegionCompositionSegment(Row(0, true, {{20, 100, 0}}, 1920, 40)),
                    RegionCompositionSegment(Row(1, true, {{21, 100, 0}}, 1920, 40)), WhiteClut(), Word(20, 50),
                    Word(21, 60), EndOfDisplaySet()}),
           2 * (50 + 60),
           {{100, 790, kWhite}, {159, 873, kWhite}}},
          {PesData({PageCompositionSegment({{0, 0, 872}}),
                    RegionCompositionSegment(Row(0, true, {{22, 300, 0}}, 1920, 40)), Word(22, 70), EndOfDisplaySet()}),
           2 * 70,
           {{100, 790, 0}, {100, 872, 0}, {300, 872, kWhite}, {369, 873, kWhite}},
           std::vector<ShownRegion>{{0, {0, 872, 1920, 912}}}}}});
    // At an acquisition point the fills come before the CLUT definition:
    // the words drawn before with the default CLUT go.
    patterns.push_back(
        {"fill before the CLUT at an acquisition point",
         {{PesData({PageCompositionSegment({{0, 0, 382}}, 5, 1), RegionCompositionSegment(Row(0, false, {{30, 20, 4}})),
                    Word(30, 30), EndOfDisplaySet()}),
           2 * 30,
           {{20, 386, Argb(255, 0, 0, 64)}}},
          {PesData({PageCompositionSegment({{0, 0, 382}}, 5, 1), RegionCompositionSegment(Row(0, true, {{31, 200, 4}})),
                    WhiteClut(), Word(31, 20), EndOfDisplaySet()}),
           2 * 20,
           {{20, 386, 0}, {200, 386, kWhite}, {219, 387, kWhite}}}}});
    patterns.push_back({"object line as wide as the page",
                        {{PesData({PageCompositionSegment({{0, 0, 100}}, 5, 1),
                                   RegionCompositionSegment(Row(0, false, {{40, 0, 0}}, 720, 2)), WhiteClut(),
                                   Word(40, 720), EndOfDisplaySet()}),
                          2 * 720,
                          {{0, 100, kWhite}, {719, 100, kWhite}, {719, 101, kWhite}}}}});
    // Region 64 x 3 at (100, 50); the object at (60, 1) has two lines per
    // field, of which only the first of the top field is inside.
    patterns.push_back({"object cut at its region",
                        {{PesData({PageCompositionSegment({{0, 100, 50}}, 5, 1),
                                   RegionCompositionSegment(Row(0, false, {{41, 60, 1}}, 64, 3)), WhiteClut(),
                                   ObjectDataSegment(41, Concat({Line8(1, 10), Line8(1, 10)})), EndOfDisplaySet()}),
                          2 * 4,
                          {{160, 51, kWhite}, {163, 52, kWhite}, {164, 51, 0}, {160, 53, 0}}}}});
    patterns.push_back(
        {"CLUT redefinition recolours what is shown",
         {{PesData({PageCompositionSegment({{0, 0, 382}}, 5, 1), RegionCompositionSegment(Row(0, false, {{50, 20, 4}})),
                    WhiteClut(), Word(50, 30), EndOfDisplaySet()}),
           2 * 30,
           {{20, 386, kWhite}}},
          {PesData({ClutDefinitionSegment(0, {{1, 0x20, 82, 240, 90, 0}}), EndOfDisplaySet()}),
           2 * 30,
           {{20, 386, kRed}, {49, 387, kRed}}}}});
    // A mode change forgets the regions, an acquisition point the CLUTs;
    // the normal case keeps both.
    patterns.push_back(
        {"page_state 1 and 2 start afresh",
         {{PesData({PageCompositionSegment({{0, 0, 382}}), RegionCompositionSegment(Row(0, false, {{60, 20, 4}})),
                    WhiteClut(), Word(60, 30), EndOfDisplaySet()}),
           2 * 30,
           {{20, 386, kWhite}}},
          {PesData({PageCompositionSegment({{0, 0, 382}}), EndOfDisplaySet()}), 2 * 30, {{20, 386, kWhite}}},
          {PesData({PageCompositionSegment({{0, 0, 382}}, 5, 2), EndOfDisplaySet()}),
           0,
           {{20, 386, 0}},
           std::vector<ShownRegion>{}},
          {PesData({PageCompositionSegment({{0, 0, 382}}), RegionCompositionSegment(Row(0, false, {{61, 20, 4}})),
                    WhiteClut(), Word(61, 30), EndOfDisplaySet()}),
           2 * 30,
           {{20, 386, kWhite}}},
          {PesData({PageCompositionSegment({{0, 0, 382}}, 5, 1), RegionCompositionSegment(Row(0, false, {{62, 20, 4}})),
                    Word(62, 30), EndOfDisplaySet()}),
           2 * 30,
           {{20, 386, Argb(255, 0, 0, 64)}}}}});
    return patterns;
}

TEST(Presentation, PagesShowWhatAViewerSees) {
    for (const Pattern& pattern : Patterns()) {
        SubtitleDecoder decoder;
        for (size_t i = 0; i < pattern.steps.size(); ++i) {
            const Step& step = pattern.steps[i];
            SCOPED_TRACE(std::string(pattern.name) + ", display set " + std::to_string(i));
            EXPECT_EQ(Decode(decoder, step.pes), DecodeResult::EndOfDisplaySet);
            EXPECT_EQ(OpaqueCount(decoder), step.opaque);
            EXPECT_EQ(decoder.PageCleared(), step.opaque == 0 ? 1 : 0);
            for (const Probe& probe : step.probes) {
                EXPECT_EQ(Pixel(decoder, probe.x, probe.y), probe.pixel) << probe.x << "," << probe.y;
            }
            if (!step.shown) continue;
            std::span<const ShownRegion> shown = decoder.ShownRegions();
            ASSERT_EQ(shown.size(), step.shown->size());
            for (size_t r = 0; r < shown.size(); ++r) {
                EXPECT_EQ(shown[r].regionId, (*step.shown)[r].regionId);
                EXPECT_EQ(shown[r].rect, (*step.shown)[r].rect);
            }
        }
    }
}

// The page as composed afresh from the decoder's state: transparent, then
// every listed region's store in page order, through its CLUT.
std::vector<uint32_t> ComposedAfresh(const SubtitleDecoder& decoder) {
    std::vector<uint32_t> page(static_cast<size_t>(decoder.BitmapWidth()) * decoder.BitmapHeight(), 0u);
    for (int j = 0; j < decoder.Page().regionCount; ++j) {
        const PageRegion& entry = decoder.Page().regions[j];
        int slot = 0;
        while (slot < kRegionSlotCount && !(Internals(decoder).regionSlots[slot].inUse &&
                                            Internals(decoder).regionSlots[slot].regionId == entry.regionId))
            ++slot;
        if (slot == kRegionSlotCount) continue;
        const RegionRecord& region = Internals(decoder).regionSlots[slot];
        const ClutRecord* clut = &Internals(decoder).defaultClut256;
        for (const ClutRecord& c : Internals(decoder).clutSlots) {
            if (c.inUse && c.clutId == region.clutId) {
                clut = &c;
                break;
            }
        }
        const RegionStore& store = decoder.RegionStores()[slot];
        for (int y = 0; y < store.Height(); ++y) {
            for (int x = 0; x < store.Width(); ++x) {
                const int px = decoder.WindowLeft() + entry.horizontalAddress + x;
                const int py = decoder.WindowTop() + entry.verticalAddress + y;
                if (px >= decoder.BitmapWidth() || py >= decoder.BitmapHeight()) continue;
                page[static_cast<size_t>(py) * decoder.BitmapWidth() + px] =
                    SubtitleDecoder::LookUpColour(*clut, store.Row(y)[x], 8);
            }
        }
    }
    return page;
}

// The smallest rectangle that holds every pixel of page with an alpha above 0.
PixelRect BoxOfVisible(const std::vector<uint32_t>& page, int32_t width) {
    PixelRect box{};
    for (size_t i = 0; i < page.size(); ++i) {
        if ((page[i] >> 24) == 0) continue;
        const int32_t x = static_cast<int32_t>(i % width), y = static_cast<int32_t>(i / width);
        box = Bounds(box, PixelRect{x, y, x + 1, y + 1});
    }
    return box;
}

// Regions that overlap, move, change order, are written where another lies
// over them and are recoloured: after every display set the page is what
// composing it afresh gives, though only what changed was drawn again, and
// the visible box noted while drawing is the one a search of it finds.
TEST(Presentation, ComposingWhatChangedGivesThePageAfresh) {
    auto square = [](uint8_t id, bool fill, uint8_t code, std::vector<ObjectEntry> objects, uint16_t width = 40,
                     uint16_t height = 20) {
        RegionSpec region;
        region.regionId = id;
        region.fill = fill;
        region.code8 = code;
        region.width = width;
        region.height = height;
        region.clutId = 0;
        region.objects = std::move(objects);
        return RegionCompositionSegment(region);
    };
    const Bytes clut = ClutDefinitionSegment(0, {{0, 0x20, 0, 128, 128, 0},
                                                 {1, 0x20, 235, 128, 128, 0},
                                                 {2, 0x20, 82, 240, 90, 0},
                                                 {3, 0x20, 41, 110, 240, 0}});
    const std::vector<Bytes> sets = {
        PesData({PageCompositionSegment({{1, 100, 100}, {2, 120, 110}}, 5, 2), square(1, true, 2, {{7, 0, 0}}),
                 square(2, true, 0, {{8, 10, 5}}), clut, ObjectDataSegment(7, Line8(1, 40)),
                 ObjectDataSegment(8, Line8(3, 10)), EndOfDisplaySet()}),
        // Region 1 written under region 2.
        PesData({square(1, false, 2, {{9, 25, 12}}), ObjectDataSegment(9, Line8(1, 15)), EndOfDisplaySet()}),
        // The order changes: region 1 now lies over region 2.
        PesData({PageCompositionSegment({{2, 120, 110}, {1, 100, 100}}), EndOfDisplaySet()}),
        // Region 2 moves; region 1 is recoloured.
        PesData({PageCompositionSegment({{2, 130, 95}, {1, 100, 100}}),
                 ClutDefinitionSegment(0, {{2, 0x20, 41, 110, 240, 0}}), EndOfDisplaySet()}),
        // Region 2 written where region 1 lies over it, then only region 2.
        PesData({square(2, false, 0, {{10, 0, 10}}), ObjectDataSegment(10, Line8(2, 30)), EndOfDisplaySet()}),
        PesData({PageCompositionSegment({{2, 130, 95}}), EndOfDisplaySet()}),
        PesData({PageCompositionSegment({{1, 700, 570}, {2, 0, 0}, {1, 0, 0}}), EndOfDisplaySet()}),
        // Over region 1, region 4 in its middle and region 3, which moves
        // from its left to its right: region 1 is drawn again across the
        // middle, and region 4 over it.
        PesData({PageCompositionSegment({{1, 100, 300}, {4, 115, 300}, {3, 101, 301}}), square(4, true, 3, {}, 10, 20),
                 square(3, true, 1, {}, 4, 4), EndOfDisplaySet()}),
        PesData({PageCompositionSegment({{1, 100, 300}, {4, 115, 300}, {3, 135, 301}}), EndOfDisplaySet()}),
        // Region 2 alone, over region 1 that lies left of it: its visible
        // lines are drawn over with code 0, one of them in part, then its
        // colours go and come back, and a line further right is added.
        PesData({PageCompositionSegment({{1, 160, 200}, {2, 200, 200}}), EndOfDisplaySet()}),
        PesData({square(2, false, 0, {{10, 0, 10}}), ObjectDataSegment(10, Line8(0, 30)), EndOfDisplaySet()}),
        PesData({square(2, false, 0, {{11, 10, 5}}), ObjectDataSegment(11, Line8(0, 4)), EndOfDisplaySet()}),
        PesData({PageCompositionSegment({{2, 200, 200}}), ClutDefinitionSegment(0, {{3, 0x20, 0, 110, 240, 0}}),
                 EndOfDisplaySet()}),
        PesData({square(2, false, 0, {{12, 35, 0}}), ClutDefinitionSegment(0, {{3, 0x20, 41, 110, 240, 0}}),
                 ObjectDataSegment(12, Line8(1, 5)), EndOfDisplaySet()}),
    };
    SubtitleDecoder decoder;
    for (size_t i = 0; i < sets.size(); ++i) {
        Decode(decoder, sets[i]);
        const std::vector<uint32_t> expected = ComposedAfresh(decoder);
        const std::vector<uint32_t> shown(decoder.Pixels(), decoder.Pixels() + expected.size());
        EXPECT_TRUE(shown == expected) << "display set " << i;
        const bool visible = std::any_of(expected.begin(), expected.end(), [](uint32_t p) { return (p >> 24) != 0; });
        EXPECT_EQ(decoder.PageCleared(), visible ? 0 : 1) << "display set " << i;
        EXPECT_EQ(decoder.VisibleBox(), BoxOfVisible(expected, decoder.BitmapWidth())) << "display set " << i;
    }
}

struct Shown {
    std::vector<uint32_t> pixels;
    int32_t width, height;
    uint8_t cleared;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> Pass(SubtitleDecoder& decoder, const std::vector<Pattern>& patterns) {
    std::vector<Shown> pages;
    for (const Pattern& pattern : patterns) {
        for (const Step& step : pattern.steps) {
            Decode(decoder, step.pes);
            const size_t size = static_cast<size_t>(decoder.BitmapWidth()) * decoder.BitmapHeight();
            pages.push_back({std::vector<uint32_t>(decoder.Pixels(), decoder.Pixels() + size), decoder.BitmapWidth(),
                             decoder.BitmapHeight(), decoder.PageCleared()});
        }
    }
    return pages;
}

// Every pattern in turn through one decoder, then again after Reset (what
// Rewind does): the pages are the same, byte for byte.
TEST(Presentation, ResetRepeatsTheFirstPass) {
    const std::vector<Pattern> patterns = Patterns();
    for (uint8_t greyscale : {0, 1}) {
        SubtitleDecoder decoder;
        decoder.SetGreyscale(greyscale != 0);
        const std::vector<Shown> first = Pass(decoder, patterns);
        decoder.Reset();
        const std::vector<Shown> second = Pass(decoder, patterns);
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i] == second[i]) << "page " << i;
    }
}

}  // namespace
}  // namespace kelvane::test
