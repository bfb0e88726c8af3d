// A page of nothing but dots ("...") keeps its text.
#include "ocr/page_reader.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

TEST(DotRows, APageOfDotsReadsAsDots) {
    struct Case {
        int32_t pageWidth, pageHeight;
        int32_t dot, outline, gap, dots;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {720, 576, 3, 2, 6, 3, {"..."}},
        {720, 576, 4, 2, 6, 3, {"..."}},
        {720, 576, 5, 1, 8, 2, {".."}},
        {1920, 1080, 8, 3, 12, 3, {"..."}},
    };
    PageReader reader("eng");
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(size_t(c.pageWidth) * c.pageHeight, 0);
        auto fill = [&](int32_t x, int32_t y, int32_t size, uint32_t colour) {
            for (int32_t j = y; j < y + size; ++j)
                for (int32_t i = x; i < x + size; ++i) pixels[size_t(j) * c.pageWidth + i] = colour;
        };
        for (int32_t d = 0; d < c.dots; ++d) {
            int32_t x = c.pageWidth / 2 + d * (c.dot + c.gap), y = c.pageHeight * 7 / 8;
            fill(x - c.outline, y - c.outline, c.dot + 2 * c.outline, 0xFF000000u);
            fill(x, y, c.dot, 0xFFFFFFFFu);
        }
        PageBitmap bitmap{pixels.data(), c.pageWidth, c.pageHeight};
        RecognisedPage read = reader.Read(PageCutout::Cut(bitmap, OpaqueBox(bitmap)));
        EXPECT_EQ(read.lines, c.lines) << c.pageHeight << " lines, dots of " << c.dot;
    }
}

}  // namespace
}  // namespace kelvane::cli
