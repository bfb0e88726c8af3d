// Separating subtitle glyphs from their outline and background, and finding
// the text rows in what is left.
#include "ocr/glyph_ink.h"
#include "ocr/text_rows.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

constexpr uint32_t kTransparent = 0x00000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kBlue = 0xFF0000C0;
constexpr uint32_t kHalfWhite = 0x80FFFFFF;

class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint32_t background)
        : width_(width), height_(height), pixels_(size_t(width) * height, background) {}
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
        for (int32_t row = y; row < y + h; ++row)
            for (int32_t column = x; column < x + w; ++column) pixels_[size_t(row) * width_ + column] = colour;
    }
    // A stroke of `fill` inside a one-pixel `outline`.
    void Glyph(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t fill, uint32_t outline) {
        Fill(x - 1, y - 1, w + 2, h + 2, outline);
        Fill(x, y, w, h, fill);
    }
    GreyImage Ink() const {
        PageBitmap page{pixels_.data(), width_, height_};
        return GlyphInk(page, {0, 0, width_, height_});
    }

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> pixels_;
};

TEST(GlyphInk, FillIsInkWhateverTheOutlineAndBackground) {
    struct Case {
        const char* what;
        uint32_t background;
        uint32_t fill;
        uint32_t outline;
    };
    const Case cases[] = {
        {"white on black outline, transparent page", kTransparent, kWhite, kBlack},
        {"yellow with black outline on a blue box", kBlue, kYellow, kBlack},
        {"white on a black box, no outline", kBlack, kWhite, kBlack},
        {"black with a white outline", kTransparent, kBlack, kWhite},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 12, c.background);
        canvas.Glyph(3, 3, 6, 6, c.fill, c.outline);
        canvas.Glyph(12, 3, 2, 6, c.fill, c.outline);
        GreyImage ink = canvas.Ink();
        EXPECT_EQ(ink.At(5, 5), 255) << c.what;
        EXPECT_EQ(ink.At(13, 8), 255) << c.what;
        EXPECT_EQ(ink.At(2, 5), 0) << c.what << ": outline";
        EXPECT_EQ(ink.At(0, 0), 0) << c.what << ": background";
        EXPECT_EQ(ink.At(17, 10), 0) << c.what << ": background";
    }
}

TEST(GlyphInk, FillsOfSeveralColoursAreAllInk) {
    Canvas canvas(24, 10, kTransparent);
    canvas.Glyph(2, 2, 8, 6, kWhite, kBlack);
    canvas.Glyph(14, 2, 6, 6, kCyan, kBlack);
    GreyImage ink = canvas.Ink();
    EXPECT_EQ(ink.At(4, 4), 255);
    EXPECT_EQ(ink.At(16, 4), 255);
    EXPECT_EQ(ink.At(13, 4), 0);
}

TEST(GlyphInk, WithoutOutlineTheInkIsTheAlpha) {
    Canvas canvas(12, 8, kTransparent);
    canvas.Fill(2, 2, 8, 4, kWhite);
    canvas.Fill(1, 2, 1, 4, kHalfWhite);
    GreyImage ink = canvas.Ink();
    EXPECT_EQ(ink.At(5, 3), 255);
    EXPECT_EQ(ink.At(1, 3), 128);
    EXPECT_EQ(ink.At(0, 3), 0);
}

GreyImage InkRows(int32_t width, const std::vector<std::pair<int32_t, int32_t>>& spans, int32_t height) {
    GreyImage ink;
    ink.width = width;
    ink.height = height;
    ink.values.assign(size_t(width) * height, 0);
    for (auto [top, bottom] : spans)
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = 5 + y % 3; x < width - 5; ++x) ink.values[size_t(y) * width + x] = 255;
    return ink;
}

// Every other pixel row of top to bottom-1 inked.
std::vector<std::pair<int32_t, int32_t>> OneField(int32_t top, int32_t bottom) {
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (int32_t y = top; y < bottom; y += 2) lines.emplace_back(y, y + 1);
    return lines;
}

TEST(TextRows, BlankPixelRowsSeparateTextRowsAndAccentsJoinTheirRow) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> inked;
        std::vector<std::pair<int32_t, int32_t>> rows;
    };
    const Case cases[] = {
        {"one row", {{4, 30}}, {{4, 30}}},
        {"two rows", {{4, 30}, {36, 62}}, {{4, 30}, {36, 62}}},
        {"accents over the first row", {{2, 5}, {7, 30}, {36, 62}}, {{2, 30}, {36, 62}}},
        {"a comma's tail under the last row", {{4, 30}, {36, 60}, {61, 64}}, {{4, 30}, {36, 64}}},
        {"a line lost inside the first row", {{4, 17}, {18, 30}, {36, 62}}, {{4, 30}, {36, 62}}},
        {"drawn in one field", OneField(4, 30), {{4, 29}}},
        {"two blank lines end a row", {{4, 17}, {19, 30}}, {{4, 17}, {19, 30}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> found;
        for (const TextRow& row : FindTextRows(InkRows(40, c.inked, 70))) {
            found.emplace_back(row.top, row.bottom);
            EXPECT_EQ(row.left, 5) << c.what;
            EXPECT_EQ(row.right, 35) << c.what;
        }
        EXPECT_EQ(found, c.rows) << c.what;
    }
}

}  // namespace
}  // namespace kelvane::cli
