// IKelvane3's box of the visible pixels on pages that change from one
// display set to the next: a line of live subtitles growing a word at a
// time, a region that moves away, and a page that shows nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "dvbsub/segment_builder.h"
#include "e2e/library_host.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kPmtPid = 0x100;
constexpr uint16_t kSubtitlePid = 0x103;

using Box = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// A word: lines of 4-bit code 1 pixels (visible in the default CLUT), as
// many in each field.
Bytes WordField(int width, int lines) {
    std::string bits = "0001 0001";
    for (int x = 0; x < width; ++x) bits += " 0001";
    bits += " 0000 0 000";
    Bytes line = Bits(bits);
    line.push_back(0xF0);
    Bytes out;
    for (int i = 0; i < lines; ++i) out.insert(out.end(), line.begin(), line.end());
    return out;
}

// A 200 x 40 region of 4-bit codes showing the given words (object id,
// place in the region); with fill, made transparent first.
RegionSpec Line(std::vector<ObjectEntry> words, bool fill) {
    RegionSpec region;
    region.regionId = 1;
    region.fill = fill;
    region.width = 200;
    region.height = 40;
    region.level = 2;
    region.depth = 2;
    region.clutId = 0;
    region.objects = std::move(words);
    return region;
}

Bytes Word(uint16_t objectId, int width) {
    return ObjectDataSegment(objectId, WordField(width, 3), WordField(width, 3));
}

// The display sets in order and the box each page shows.
struct Step {
    Bytes pes;
    Box box;
};

std::vector<Step> Steps() {
    return {
        // The first word of the line, at (100 + 10, 50 + 4).
        {PesData({PageCompositionSegment({{1, 100, 50}}, 10, 1), RegionCompositionSegment(Line({{1, 10, 4}}, true)),
                  Word(1, 30), EndOfDisplaySet()}),
         Box{110, 54, 30, 6}},
        // The second word, further right and lower; the first stays.
        {PesData({PageCompositionSegment({{1, 100, 50}}, 10, 0, 1),
                  RegionCompositionSegment(Line({{1, 10, 4}, {2, 50, 20}}, false)), Word(2, 20), EndOfDisplaySet()}),
         Box{110, 54, 60, 22}},
        // The region moves away.
        {PesData({PageCompositionSegment({{1, 400, 300}}, 10, 0, 2), EndOfDisplaySet()}), Box{410, 304, 60, 22}},
        // Its first word is taken out: what is left is the second.
        {PesData({PageCompositionSegment({{1, 400, 300}}, 10, 0, 3),
                  RegionCompositionSegment(Line({{2, 50, 20}}, true)), Word(2, 20), EndOfDisplaySet()}),
         Box{450, 320, 20, 6}},
        // A page without regions.
        {PesData({PageCompositionSegment({}, 10, 0, 4), EndOfDisplaySet()}), Box{0, 0, 0, 0}},
    };
}

TEST(VisibleBox, FollowsThePageAsItChanges) {
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    const std::vector<Step> steps = Steps();
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, kPmtPid}}));
    ts.Section(kPmtPid, PmtSection(1, kSubtitlePid,
                                   {{0x06, kSubtitlePid, SubtitlingDescriptor({{"eng", 0x10, kPage, kPage}})}}));
    for (size_t i = 0; i < steps.size(); ++i) ts.Pes(kSubtitlePid, PesPacket(0xBD, steps[i].pes, 90000 + 45000 * i));
    while (ts.bytes().size() < 200000) ts.Null(64);
    const TempTsFile file(ts.bytes());

    IKelvane* kelvane = host.NewObject();
    ASSERT_NE(kelvane, nullptr);
    void* out = nullptr;
    ASSERT_EQ(kelvane->QueryInterface(IID_IKelvane3, &out), S_OK);
    IKelvane3* k = static_cast<IKelvane3*>(out);
    ASSERT_EQ(k->OpenFile(file.widePath().c_str()), S_OK);
    k->ScanFile();
    ASSERT_EQ(k->AddSubtitleStream(kSubtitlePid, 0, 0), S_OK);
    std::vector<Box> boxes;
    for (;;) {
        const NextSubtitle next = ReadNextSubtitle(k);
        if (next.result == E_TIME_BUDGET_EXCEEDED) continue;
        if (FAILED(next.result)) break;
        KelvanePixelBox box{};
        ASSERT_EQ(k->GetVisibleBox(&box), S_OK);
        boxes.emplace_back(box.left, box.top, box.width, box.height);
    }
    std::vector<Box> expected;
    for (const Step& step : steps) expected.push_back(step.box);
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(k->Release(), 1u);
    EXPECT_EQ(kelvane->Release(), 0u);
}

}  // namespace
}  // namespace kelvane::test
