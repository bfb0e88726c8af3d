#include "hd_pages.h"

#include <algorithm>
#include <string>

#include "dvbsub/segment_builder.h"

namespace kelvane::bench {
namespace {

using test::Bytes;

constexpr uint16_t kRowWidth = 1700;
constexpr uint16_t kRowHeight = 72;
constexpr int kTextWidth = 1600;
constexpr int kTextLines = 66;

// 4-bit string codes of run pixels of code 0, 1 to 9.
std::string ZeroRun(int run) {
    static const char* const kRuns[] = {"",           "0000 1 1 00", "0000 1 1 01", "0000 0 001", "0000 0 010",
                                        "0000 0 011", "0000 0 100",  "0000 0 101",  "0000 0 110", "0000 0 111"};
    return kRuns[run];
}

// One field of a text row: strokes of ink (code 15, as runs or single
// pixels) in an outline (code 8) between gaps of code 0, with a space of
// code 0 (a long run) between words.
Bytes TextField(int seed, int field) {
    Bytes out;
    for (int line = field; line < kTextLines; line += 2) {
        std::string bits = "0001 0001";
        for (int x = 0, stroke = 0; x < kTextWidth; ++stroke) {
            if (stroke % 7 == 6) {
                const int space = std::min(26, kTextWidth - x);
                if (space >= 25) {
                    bits += " 0000 1 1 11 00000001 0000";  // 26 pixels of code 0
                    x += 26;
                    continue;
                }
            }
            const int gap = std::min(1 + (seed + line + stroke) % 9, kTextWidth - x);
            bits += ' ';
            bits += ZeroRun(gap);
            x += gap;
            const int ink = std::min(2 + (seed * 3 + stroke + line / 4) % 6, kTextWidth - x - 2);
            if (ink <= 0) continue;
            bits += " 1000";
            if (ink >= 4) {
                bits += " 0000 1 0 " +
                        std::string(ink - 4 == 0   ? "00"
                                    : ink - 4 == 1 ? "01"
                                    : ink - 4 == 2 ? "10"
                                                   : "11") +
                        " 1111";
            } else {
                for (int i = 0; i < ink; ++i) bits += " 1111";
            }
            bits += " 1000";
            x += ink + 2;
        }
        bits += " 0000 0 000";
        Bytes strings = test::Bits(bits);
        strings.push_back(0xF0);
        out.insert(out.end(), strings.begin(), strings.end());
    }
    return out;
}

test::RegionSpec Row(uint8_t id, uint16_t objectId) {
    test::RegionSpec region;
    region.regionId = id;
    region.fill = true;
    region.width = kRowWidth;
    region.height = kRowHeight;
    region.level = 2;
    region.depth = 2;
    region.clutId = 0;
    region.objects = {{objectId, 50, 3}};
    return region;
}

}  // namespace

std::vector<std::vector<uint8_t>> HdPageDisplaySets(int count) {
    const Bytes display = test::Segment(0x14, test::DisplayDefinitionBody(1920, 1080));
    const Bytes clut = test::ClutDefinitionSegment(
        0, {{0, 0x40, 0, 128, 128, 0}, {8, 0x40, 16, 128, 128, 0}, {15, 0x40, 235, 128, 128, 0}});
    std::vector<std::vector<uint8_t>> sets;
    for (int page = 0; page < count; ++page) {
        const uint16_t top = static_cast<uint16_t>(2 * page), bottom = static_cast<uint16_t>(2 * page + 1);
        sets.push_back(test::PesData(
            {display, test::PageCompositionSegment({{0, 110, 880}, {1, 110, 960}}, 10, 1),
             test::RegionCompositionSegment(Row(0, top)), test::RegionCompositionSegment(Row(1, bottom)), clut,
             test::ObjectDataSegment(top, TextField(top, 0), TextField(top, 1)),
             test::ObjectDataSegment(bottom, TextField(bottom, 0), TextField(bottom, 1)), test::EndOfDisplaySet()}));
        sets.push_back(test::PesData({display, test::PageCompositionSegment({}, 10, 0), test::EndOfDisplaySet()}));
    }
    return sets;
}

}  // namespace kelvane::bench
