#include "cli_error.h"
#include "images/page_image.h"
#include "png_reader.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace kelvane::cli {
namespace {

using testing::ReadPng;
using testing::TempDirectory;

constexpr uint32_t Bgra(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

struct Page {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
    explicit Page(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    // Transparent pixels with colour bytes, as a decoder may leave them.
    void FillTransparentGarbage() { pixels.assign(pixels.size(), Bgra(0, 0x12, 0x34, 0x56)); }
    uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * width + x]; }
    PageBitmap Bitmap() const { return {pixels.data(), width, height}; }
};

TEST(PageImageTest, OpaqueBoxHoldsEveryVisiblePixel) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> visible;
        PixelBox box;
    } cases[] = {
        {"nothing visible", {}, {0, 0, 0, 0}},
        {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
        {"two corners", {{2, 3}, {9, 1}}, {2, 1, 8, 3}},
        {"the whole page", {{0, 0}, {11, 9}}, {0, 0, 12, 10}},
    };
    for (const auto& c : cases) {
        Page page(12, 10);
        page.FillTransparentGarbage();
        for (auto [x, y] : c.visible) page.At(x, y) = Bgra(1, 0, 0, 0);
        PixelBox box = OpaqueBox(page.Bitmap());
        EXPECT_EQ(box.x, c.box.x) << c.what;
        EXPECT_EQ(box.y, c.box.y) << c.what;
        EXPECT_EQ(box.width, c.box.width) << c.what;
        EXPECT_EQ(box.height, c.box.height) << c.what;
    }
}

TEST(PageImageTest, WritesTheCroppedBoxAsRgba) {
    TempDirectory dir;
    Page page(8, 6);
    page.FillTransparentGarbage();
    page.At(2, 1) = Bgra(255, 0x10, 0x20, 0x30);
    page.At(4, 3) = Bgra(128, 0xF0, 0x80, 0x01);
    PixelBox box = OpaqueBox(page.Bitmap());
    WritePng(dir / "page.png", page.Bitmap(), box, false);

    testing::RgbaImage image = ReadPng(dir / "page.png");
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 3u);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            uint32_t source = page.At(box.x + int32_t(x), box.y + int32_t(y));
            const uint8_t* px = &image.rgba[(y * image.width + x) * 4];
            bool visible = AlphaOf(source) != 0;
            EXPECT_EQ(px[0], visible ? RedOf(source) : 0) << x << "," << y;
            EXPECT_EQ(px[1], visible ? GreenOf(source) : 0) << x << "," << y;
            EXPECT_EQ(px[2], visible ? BlueOf(source) : 0) << x << "," << y;
            EXPECT_EQ(px[3], AlphaOf(source)) << x << "," << y;
        }
    }
}

TEST(PageImageTest, ExistingFileIsKeptUnlessOverwriting) {
    TempDirectory dir;
    Page page(4, 4);
    page.At(1, 1) = Bgra(255, 1, 2, 3);
    std::string path = dir / "page.png";
    std::ofstream(path) << "keep me";

    try {
        WritePng(path, page.Bitmap(), OpaqueBox(page.Bitmap()), false);
        FAIL() << "an existing file was overwritten";
    } catch (const CliError& error) {
        EXPECT_EQ(std::string(error.what()), path + " exists (use --force to overwrite)");
    }
    std::ifstream kept(path);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep me");

    WritePng(path, page.Bitmap(), OpaqueBox(page.Bitmap()), true);
    EXPECT_TRUE(ReadPng(path).ok);
}

TEST(PageImageTest, RefusesABoxOutsideThePage) {
    TempDirectory dir;
    Page page(4, 4);
    EXPECT_THROW(WritePng(dir / "a.png", page.Bitmap(), PixelBox{2, 2, 3, 1}, false), CliError);
    EXPECT_THROW(WritePng(dir / "b.png", page.Bitmap(), PixelBox{}, false), CliError);
}

}  // namespace
}  // namespace kelvane::cli
