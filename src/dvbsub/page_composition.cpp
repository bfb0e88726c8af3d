// Page composition segment (EN 300 743 7.2.2) and the clearing of the page.
#include <algorithm>

#include "dvbsub/byte_view.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr int32_t kFixedFields = 2;
constexpr int32_t kRegionEntry = 6;

}  // namespace

void SubtitleDecoder::ApplyPageComposition(const uint8_t* data, int32_t segmentLength,
                                           int32_t available, uint8_t* timeOut) {
    ByteView view(data, available);
    uint8_t pageTimeOut = view.U8(0);
    view.U8(1);  // page_version_number and page_state: every state is handled alike
    if (!view.Good()) return;
    if (timeOut != nullptr) *timeOut = pageTimeOut;

    page = PageComposition{};
    for (int32_t o = kFixedFields; o < segmentLength && page.regionCount < kMaxPageRegions;
         o += kRegionEntry) {
        // An entry may run on past the segment, never past the data.
        if (!view.Holds(o, kRegionEntry)) break;
        page.regions[page.regionCount++] = PageRegion{view.U8(o), view.U16(o + 2), view.U16(o + 4)};
    }
    if (page.regionCount == 0) ClearPage();
}

void SubtitleDecoder::ClearPage() {
    if (pageCleared) return;
    int32_t top = std::max(clearRect.top, 0);
    int32_t bottom = std::min(clearRect.bottom, bitmapHeight);
    int32_t left = std::max(clearRect.left, 0);
    int32_t right = std::min(clearRect.right, bitmapWidth);
    if (top < bottom && left < right) {
        const int64_t area = int64_t{right - left} * (bottom - top);
        if (area > fillBudget) return;
        fillBudget -= area;
    }
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = bitmap.get() + static_cast<size_t>(y) * bitmapWidth;
        if (left < right) std::fill(row + left, row + right, 0u);
    }
    pageCleared = 1;
}

}  // namespace kelvane
