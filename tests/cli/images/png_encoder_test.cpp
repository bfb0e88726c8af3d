// Page images decode to the pixels of their box whatever form the encoder
// chooses (palettes of 1, 2, 4 or 8 bits, RGBA beyond 256 colours), and an
// encoder that served other pages writes what a new one writes.
#include "images/png_encoder.h"
#include "png_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane::cli {
namespace {

using testing::ReadPng;
using testing::RgbaImage;

// Alpha goes into the top byte, then red, green and blue, so Pixel(255, 9, 9, 9) is 0xFF090909.
constexpr uint32_t Pixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

struct Page {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
    PageBitmap Bitmap() const { return {pixels.data(), width, height}; }
};

// A page of `width` x `height` whose pixels inside `box` take `colours`
// visible colours in turn (some with partial alpha), every third one
// transparent with colour bytes left in it; outside the box, other colours.
Page Painted(int32_t width, int32_t height, const PixelBox& box, uint32_t colours) {
    // The fill colour has green 9 and blue 9, unlike the pixels painted in the box, so an encoder
    // that read outside the box would not decode to the expected bytes.
    Page page{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, Pixel(255, 9, 9, 9))};
    uint32_t next = 0;
    for (int32_t y = box.y; y < box.y + box.height; ++y)
        for (int32_t x = box.x; x < box.x + box.width; ++x) {
            uint32_t& pixel = page.pixels[static_cast<size_t>(y) * width + x];
            // The zero test must come first, as it keeps `next++ % colours` below from dividing by
            // zero.
            if (colours == 0 || (x + y) % 3 == 0) {
                // Blue follows x, so the transparent pixels differ in their bytes. An encoder that
                // took them for separate colours would need more palette entries than the tests
                // below allow.
                pixel = Pixel(0, 0x12, 0x34, static_cast<uint32_t>(x));
                continue;
            }
            // `next` counts only visible pixels and runs on from row to row. The colour number is
            // split over red and green to keep large numbers distinct: 256 gives red 0, green 1
            // and, as a multiple of 4, alpha 128.
            const uint32_t k = next++ % colours;
            pixel = Pixel(k % 4 == 0 ? 128 : 255, k & 0xFF, k >> 8, 200);
        }
    return page;
}

// A failed ASSERT_ here returns from this helper only, so the calling test goes on with its next
// step or case.
void ExpectPixelsOf(const RgbaImage& image, const Page& page, const PixelBox& box) {
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.width, static_cast<uint32_t>(box.width));
    ASSERT_EQ(image.height, static_cast<uint32_t>(box.height));
    for (int32_t y = 0; y < box.height; ++y)
        for (int32_t x = 0; x < box.width; ++x) {
            // The image counts from the box's corner and the page from its own, hence the two
            // different indexes. A transparent source pixel has to decode to four zero bytes,
            // whatever colour it held.
            const uint32_t source = page.pixels[static_cast<size_t>(box.y + y) * page.width + box.x + x];
            const bool visible = AlphaOf(source) != 0;
            const uint8_t* px = &image.rgba[(static_cast<size_t>(y) * box.width + x) * 4];
            const uint8_t expected[4] = {static_cast<uint8_t>(visible ? RedOf(source) : 0),
                                         static_cast<uint8_t>(visible ? GreenOf(source) : 0),
                                         static_cast<uint8_t>(visible ? BlueOf(source) : 0), AlphaOf(source)};
            for (int c = 0; c < 4; ++c) ASSERT_EQ(px[c], expected[c]) << x << "," << y << " byte " << c;
        }
}

// All transparent pixels share one palette entry, which adds one to the visible colours: 3 make 4
// entries and fit 2 bits, 15 make 16 and fit 4 bits, 16 make 17 and need 8, and 256 make 257, too
// many for a palette.
TEST(PngEncoderTest, DecodesToTheBoxsPixelsInTheSmallestForm) {
    const struct {
        const char* what;
        uint32_t colours;  // visible ones
        PixelBox box;
        int depth;
        int colourType;  // 3 palette, 6 RGBA
    } cases[] = {
        {"nothing visible", 0, {2, 1, 9, 3}, 1, 3},
        {"one colour, a width of 9", 1, {2, 1, 9, 3}, 1, 3},
        {"three colours, a width of 7", 3, {0, 0, 7, 4}, 2, 3},
        {"fifteen colours, a width of 5", 15, {3, 2, 5, 6}, 4, 3},
        {"sixteen colours: 17 entries", 16, {1, 1, 30, 5}, 8, 3},
        {"255 colours: 256 entries", 255, {0, 0, 40, 20}, 8, 3},
        {"256 colours", 256, {0, 0, 40, 20}, 8, 6},
        {"two colours, a width of 1", 2, {39, 0, 1, 40}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Page page = Painted(40, 40, c.box, c.colours);
        PngEncoder encoder;
        ASSERT_TRUE(encoder.Encode(page.Bitmap(), c.box));
        const auto bytes = encoder.Bytes();
        // In a PNG, 8 bytes of signature, 8 of chunk length and type, and 4 each of width and
        // height come before the bit depth at 24 and the colour type at 25.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[24], c.depth);
        EXPECT_EQ(bytes[25], c.colourType);
        ExpectPixelsOf(ReadPng(bytes.data(), bytes.size()), page, c.box);
    }
}

// The first page has more than 256 colours and the second only 6 and a transparent entry, so a
// colour table, row size or output left over from the first would change the second's bytes.
TEST(PngEncoderTest, AnEncoderThatServedOtherPagesWritesWhatANewOneWrites) {
    const PixelBox big{0, 0, 300, 200}, small{5, 7, 13, 3};
    const Page many = Painted(300, 200, big, 5000);
    const Page few = Painted(40, 20, small, 6);
    PngEncoder used;
    ASSERT_TRUE(used.Encode(many.Bitmap(), big));
    ASSERT_TRUE(used.Encode(few.Bitmap(), small));
    const std::vector<uint8_t> after(used.Bytes().begin(), used.Bytes().end());
    PngEncoder fresh;
    ASSERT_TRUE(fresh.Encode(few.Bitmap(), small));
    EXPECT_EQ(after, std::vector<uint8_t>(fresh.Bytes().begin(), fresh.Bytes().end()));
    ExpectPixelsOf(ReadPng(after.data(), after.size()), few, small);
}

}  // namespace
}  // namespace kelvane::cli
