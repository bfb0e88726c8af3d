// Where a PGS page shows its objects: at most two windows that do not
// overlap, each holding one object.
#pragma once

#include "images/page_image.h"

#include <vector>

namespace kelvane::cli {

constexpr size_t kPgsMaxWindows = 2;

// The visible regions of a page joined until no two overlap and at most two
// are left; each time the pair whose joined box adds the least area is
// joined. Ordered top to bottom.
std::vector<PixelBox> PgsWindows(std::vector<PixelBox> regions);

}  // namespace kelvane::cli
