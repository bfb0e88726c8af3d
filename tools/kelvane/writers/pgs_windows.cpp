#include "writers/pgs_windows.h"

#include "images/page_regions.h"

#include <algorithm>
#include <cstddef>

namespace kelvane::cli {

namespace {

int64_t Area(const PixelBox& box) { return int64_t{box.width} * box.height; }

bool Overlap(const PixelBox& a, const PixelBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::vector<PixelBox> PgsWindows(std::vector<PixelBox> regions) {
    regions.erase(std::remove_if(regions.begin(), regions.end(), [](const PixelBox& box) { return box.Empty(); }),
                  regions.end());
    for (;;) {
        size_t first = 0, second = 0;
        bool found = false;
        int64_t bestCost = 0;
        for (size_t i = 0; i < regions.size(); ++i) {
            for (size_t j = i + 1; j < regions.size(); ++j) {
                const bool must = Overlap(regions[i], regions[j]);
                if (!must && regions.size() <= kPgsMaxWindows) continue;
                // Overlapping pairs go first, whatever they cost.
                const int64_t cost = Area(Union(regions[i], regions[j])) - Area(regions[i]) - Area(regions[j]) -
                                     (must ? (int64_t{1} << 40) : 0);
                if (!found || cost < bestCost) {
                    found = true;
                    bestCost = cost;
                    first = i;
                    second = j;
                }
            }
        }
        if (!found) break;
        regions[first] = Union(regions[first], regions[second]);
        regions.erase(regions.begin() + static_cast<ptrdiff_t>(second));
    }
    std::sort(regions.begin(), regions.end(),
              [](const PixelBox& a, const PixelBox& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return regions;
}

}  // namespace kelvane::cli
