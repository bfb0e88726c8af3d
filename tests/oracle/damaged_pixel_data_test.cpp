// Pixel data as encoders and receptions leave it, decoded by the library and
// by libavcodec: where libavcodec reads it whole, both show the same page;
// where it gives up on part of an object, the library still shows every
// pixel that libavcodec shows, and more. (Objects with the non-modifying
// colour are not compared: libavcodec moves the pixels after a pixel of
// code 1 to the left instead of leaving it.)
#include <gtest/gtest.h>

#include "oracle/display_sets.h"
#include "oracle/oracle_sequence.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kObjectId = 50;

// One display set: a region 20 x 10 of the depth (CLUT kClut, all entries
// defined) at (100, 100), holding object kObjectId with the fields' pixel
// data; the object data segment is cut bytes short of its blocks.
Bytes DisplaySetOf(uint8_t depth, const Bytes& top, const Bytes& bottom, int cut = 0) {
    Bytes object = ObjectDataSegment(kObjectId, top, bottom);
    const int length = static_cast<int>(object.size()) - 6 - cut;
    object[4] = static_cast<uint8_t>(length >> 8);
    object[5] = static_cast<uint8_t>(length);
    object.erase(object.end() - cut, object.end());
    return Concat({{0x20, 0x00},
                   PageCompositionSegment({{0, 100, 100}}, 5, 1),
                   RegionCompositionSegment(RegionOf(0, 20, 10, true, {{kObjectId, 0, 0}}, depth)),
                   ClutDefinitionSegment(kClut, depth == 3 ? Sweep256() : TextColours(depth == 1 ? 0x80 : 0x40)),
                   object,
                   EndOfDisplaySet(),
                   {0xFF}});
}

const Bytes kShortLine{0x12, 0x00, 0x8A, 0x03, 0x00, 0x00, 0xF0};  // 10 pixels of code 3
const Bytes kFullLine00F0{0x12, 0x00, 0x94, 0x01, 0x00, 0xF0};     // 20 pixels of code 1, 00 F0
const Bytes kFullLineNoEnd{0x12, 0x00, 0x94, 0x02, 0xF0};          // 20 pixels of code 2, no end code

Bytes Times(const Bytes& line, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) Append(out, line);
    return out;
}

TEST(DamagedPixelData, SamePageWhereLibavcodecReadsItWhole) {
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"8-bit lines at the width ending 00 F0", DisplaySetOf(3, Times(kFullLine00F0, 3), {})},
        {"stray bytes between lines",
         DisplaySetOf(3, Concat({kShortLine, {0x55}, kShortLine, {0x00, 0x66, 0x91}, kShortLine}), {})},
        {"stray byte inside an 8-bit string",
         DisplaySetOf(3, Concat({kShortLine, {0x12, 0x00, 0x85, 0x04, 0x33, 0x00, 0x85, 0x05, 0x00, 0x00, 0xF0}}), {})},
        {"stray byte inside a 4-bit string", DisplaySetOf(2, {0x11, 0x12, 0x34, 0x77, 0x56, 0x00, 0xF0}, {})},
        {"2_to_4 map table", DisplaySetOf(2, {0x20, 0x12, 0x34, 0x10, 0x1B, 0x00, 0xF0}, {})},
        {"2_to_8 map table", DisplaySetOf(3, {0x21, 0x05, 0x06, 0x07, 0x08, 0x10, 0x1B, 0x00, 0xF0}, {})},
        {"4_to_8 map table",
         DisplaySetOf(3,
                      Concat({{0x22, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
                              {0x11, 0x01, 0x23, 0x00, 0x00, 0xF0}}),
                      {})},
        {"map table of the top field only",
         DisplaySetOf(2, {0x20, 0x12, 0x34, 0x10, 0x1B, 0x00, 0xF0}, {0x10, 0x1B, 0x00, 0xF0})},
    };
    for (const auto& c : cases) ExpectSamePages(c.name, {{c.data}});
}

TEST(DamagedPixelData, AtLeastWhatLibavcodecShows) {
    const Bytes top = Times(kShortLine, 3);
    const struct {
        const char* name;
        Bytes data;
        int64_t visible;  // in the library's page
    } cases[] = {
        {"8-bit lines at the width without end code", DisplaySetOf(3, Times(kFullLineNoEnd, 3), {}), 6 * 20},
        {"stray byte inside a full 8-bit string",
         DisplaySetOf(3, Concat({{0x12, 0x00, 0x8A, 0x04, 0x33, 0x00, 0x8A, 0x05, 0x00, 0x00, 0xF0}, kShortLine}), {}),
         2 * 20 + 2 * 10},
        {"bottom field cut short", DisplaySetOf(3, top, Times(kShortLine, 3), 10), 6 * 10},
        {"top field cut short", DisplaySetOf(3, top, Times(kShortLine, 3), 21 + 3), 4 * 10},
        {"bottom field of stray bytes", DisplaySetOf(3, top, {0x77, 0x66}), 6 * 10},
    };
    for (const auto& c : cases) {
        SubtitleDecoder decoder;
        LibavSubtitleDecoder libav(kPage, kPage);
        ASSERT_EQ(Decode(decoder, c.data), DecodeResult::EndOfDisplaySet) << c.name;
        const std::optional<LibavPage> page = libav.Decode(c.data);
        int64_t libavVisible = 0;
        if (page) {
            ASSERT_EQ(page->canvas.width, decoder.BitmapWidth()) << c.name;
            for (int32_t y = 0; y < page->canvas.height; ++y) {
                for (int32_t x = 0; x < page->canvas.width; ++x) {
                    const uint32_t theirs = page->canvas.At(x, y);
                    if ((theirs >> 24) == 0) continue;
                    ++libavVisible;
                    const uint32_t ours = Pixel(decoder, x, y);
                    EXPECT_TRUE((ours >> 24) != 0 && ColoursAgree(ours, theirs))
                        << c.name << " at (" << x << ", " << y << ")";
                }
            }
        }
        // A full region of background 0 (transparent) around the object.
        EXPECT_EQ(OpaqueCount(decoder), c.visible) << c.name;
        EXPECT_GT(OpaqueCount(decoder), libavVisible) << c.name;
    }
}

}  // namespace
}  // namespace kelvane::test
