// The pixels of 2-, 4- and 8-bit strings follow the CLUT as it stands when
// each object is drawn: a CLUT redefined or resized between two drawings of
// the same object colours the second one.
#include <gtest/gtest.h>

#include <functional>

#include "dvbsub/object_scene.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {
namespace {

// One line: 2-bit code 1, 4-bit code 3, 8-bit code 0x40.
const Bytes kThreeStrings =
    Concat({Bits("00010000 01 000000  00010001 0011 00000000 0000  00010010 01000000 00000000 00000000"), kEndOfLine});

TEST(StringColours, FollowTheClutAtEachObject) {
    const uint32_t white = SubtitleDecoder::ConvertYCrCbT(235, 128, 128, 0);
    const uint32_t red = SubtitleDecoder::ConvertYCrCbT(82, 240, 90, 0);
    const uint32_t blue = SubtitleDecoder::ConvertYCrCbT(41, 110, 240, 0);
    struct Case {
        const char* name;
        std::function<void(SubtitleDecoder&)> change;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"unchanged", [](SubtitleDecoder&) {}, Runs({{0x77, 1}, {0x33, 1}, {0x40, 1}})},
        {"entries redefined",
         [](SubtitleDecoder& decoder) {
             Decode(decoder, PesData({ClutDefinitionSegment(5, {{0x77, 0x20, 235, 128, 128, 0},
                                                                {0x33, 0x20, 82, 240, 90, 0},
                                                                {0x40, 0x20, 41, 110, 240, 0}})}));
         },
         {white, red, blue}},
        {"table of 16 entries", [](SubtitleDecoder& decoder) { Internals(decoder).clutSlots[0].entryCount = 16; },
         Runs({{0x7, 1}, {0x3, 1}, {0x4, 1}})},
        {"table of 4 entries", [](SubtitleDecoder& decoder) { Internals(decoder).clutSlots[0].entryCount = 4; },
         Runs({{0x1, 1}, {0x1, 1}, {0x1, 1}})},
    };
    for (const Case& c : cases) {
        ObjectScene scene(256);
        scene.Draw(kThreeStrings);
        c.change(scene.decoder);
        scene.Draw(kThreeStrings);
        EXPECT_EQ(scene.Row(kRegionY, kRegionX, 3), c.pixels) << c.name;
        EXPECT_EQ(scene.Row(kRegionY + 1, kRegionX, 3), c.pixels) << c.name;
    }
}

}  // namespace
}  // namespace kelvane::test
