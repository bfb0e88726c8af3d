// The visible box of each region: the smallest one holding its visible
// pixels, wherever they lie in it (first and last rows, the outermost
// columns of middle rows, rows with nothing between them).
#include "images/page_regions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kelvane::cli {
namespace {

bool Same(const PixelBox& a, const PixelBox& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(PageRegionsTest, EachRegionGivesTheBoxOfItsVisiblePixels) {
    const struct {
        const char* what;
        std::vector<PixelBox> regions;
        std::vector<std::pair<int32_t, int32_t>> visible;  // x, y
        std::vector<PixelBox> boxes;
    } cases[] = {
        {"nothing visible", {{0, 0, 20, 10}}, {}, {}},
        {"one pixel", {{0, 0, 20, 10}}, {{7, 4}}, {{7, 4, 1, 1}}},
        {"the region's corners", {{2, 1, 10, 6}}, {{2, 1}, {11, 6}}, {{2, 1, 10, 6}}},
        {"widest in a middle row", {{0, 0, 20, 10}}, {{9, 2}, {10, 7}, {3, 5}, {16, 4}}, {{3, 2, 14, 6}}},
        {"empty rows between", {{0, 0, 20, 10}}, {{5, 1}, {6, 8}}, {{5, 1, 2, 8}}},
        {"left and right found in different rows",
         {{0, 0, 20, 10}},
         {{12, 3}, {1, 4}, {13, 5}, {19, 6}, {4, 7}},
         {{1, 3, 19, 5}}},
        {"two regions, one empty, pixels outside both",
         {{0, 0, 5, 5}, {10, 2, 8, 6}, {0, 6, 3, 3}},
         {{4, 4}, {12, 3}, {15, 6}, {7, 7}},
         {{4, 4, 1, 1}, {12, 3, 4, 4}}},
        {"a region past the page's edge", {{15, 5, 10, 10}}, {{19, 9}, {16, 6}}, {{16, 6, 4, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Transparent pixels keep colour bytes, as the library may leave them.
        std::vector<uint32_t> pixels(20 * 10, 0x00FFFFFFu);
        for (auto [x, y] : c.visible) pixels[static_cast<size_t>(y) * 20 + x] = 0x01000000u;
        const std::vector<PixelBox> boxes = VisibleRegions({pixels.data(), 20, 10}, c.regions);
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_TRUE(Same(boxes[i], c.boxes[i]))
                << i << ": " << boxes[i].x << "," << boxes[i].y << " " << boxes[i].width << "x" << boxes[i].height;
    }
}

}  // namespace
}  // namespace kelvane::cli
