// Region composition segment (EN 300 743 7.2.3): region slots, their object
// lists, the region fill and the rectangle that ClearPage clears.
#include <algorithm>

#include "dvbsub/byte_view.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr int32_t kFixedFields = 10;
constexpr int32_t kObjectEntry = 6;
constexpr int32_t kObjectColours = 2;  // foreground and background codes of types 1 and 2

RegionRecord& ChooseRegionSlot(SubtitleDecoder& decoder, uint8_t regionId) {
    for (RegionRecord& slot : decoder.regionSlots) {
        if (slot.inUse && slot.regionId == regionId) return slot;
    }
    decoder.lastRegionSlot = (decoder.lastRegionSlot + 1) % kRegionSlotCount;
    return decoder.regionSlots[decoder.lastRegionSlot];
}

void ReadObjectList(ByteView& view, int32_t segmentLength, RegionRecord& region) {
    region.objectCount = 0;
    int32_t o = kFixedFields;
    while (o < segmentLength && region.objectCount < kMaxRegionObjects) {
        uint8_t objectType = view.Holds(o + 2, 1) ? view.U8(o + 2) >> 6 : 0;
        int32_t entryLength = kObjectEntry + (objectType == 1 || objectType == 2 ? kObjectColours : 0);
        // An entry may run on past the segment, never past the data.
        if (!view.Holds(o, entryLength)) break;
        RegionObject& object = region.objects[region.objectCount++];
        object.objectId = view.U16(o);
        object.horizontalPosition = view.U16(o + 2) & 0x0FFF;
        object.verticalPosition = view.U16(o + 4) & 0x0FFF;
        o += entryLength;
    }
}

}  // namespace

void SubtitleDecoder::ApplyRegionComposition(const uint8_t* data, int32_t segmentLength,
                                             int32_t available) {
    ByteView view(data, available);
    uint8_t regionId = view.U8(0);
    uint8_t fillFlag = (view.U8(1) >> 3) & 1;
    uint16_t width = view.U16(2);
    uint16_t height = view.U16(4);
    uint8_t levelAndDepth = view.U8(6);
    uint8_t clutId = view.U8(7);
    uint8_t pixelCode8 = view.U8(8);
    uint8_t pixelCodes = view.U8(9);
    if (!view.Good()) return;

    RegionRecord& region = ChooseRegionSlot(*this, regionId);
    region.inUse = 1;
    region.regionId = regionId;
    region.fillFlag = fillFlag;
    region.width = width;
    region.height = height;
    region.compatibilityLevel = levelAndDepth >> 5;
    region.depth = (levelAndDepth >> 2) & 0x7;
    region.clutId = clutId;
    region.pixelCode8 = pixelCode8;
    region.pixelCode4 = pixelCodes >> 4;
    region.pixelCode2 = (pixelCodes >> 2) & 0x3;
    ReadObjectList(view, segmentLength, region);

    clearRect = ClearRect{0, bitmapHeight, 0, bitmapWidth};
    for (int j = 0; j < page.regionCount; ++j) {
        const PageRegion& placement = page.regions[j];
        if (placement.regionId != regionId) continue;
        if (region.fillFlag) FillRegion(region, placement);
        if (region.objectCount == 0) ClearPage();
        int32_t left = windowLeft + placement.horizontalAddress;
        int32_t top = windowTop + placement.verticalAddress;
        ClearRect placed{top, top + region.height, left, left + region.width};
        if (j == 0) {
            clearRect = placed;
        } else {
            clearRect.top = std::min(clearRect.top, placed.top);
            clearRect.left = std::min(clearRect.left, placed.left);
            clearRect.bottom = std::max(clearRect.bottom, placed.bottom);
            clearRect.right = std::max(clearRect.right, placed.right);
        }
    }
}

void SubtitleDecoder::FillRegion(const RegionRecord& region, const PageRegion& placement) {
    const ClutRecord* clut = FindClut(region.clutId);
    if (clut == nullptr) return;  // fills use defined CLUTs only
    uint32_t colour = 0;
    if (region.depth == 3) {
        colour = LookUpColour(*clut, region.pixelCode8, 8);
    } else if (region.depth == 2 && (region.compatibilityLevel == 1 || region.compatibilityLevel == 2)) {
        colour = LookUpColour(*clut, region.pixelCode4, 4);
    } else if (region.compatibilityLevel == 1) {
        colour = LookUpColour(*clut, region.pixelCode2, 2);
    }
    int32_t left = windowLeft + placement.horizontalAddress;
    int32_t top = windowTop + placement.verticalAddress;
    int32_t x0 = std::max(left, 0);
    int32_t x1 = std::min(left + region.width, bitmapWidth);
    int32_t y0 = std::max(top, 0);
    int32_t y1 = std::min(top + region.height, bitmapHeight);
    if (x0 >= x1 || y0 >= y1) return;
    const int64_t area = int64_t{x1 - x0} * (y1 - y0);
    if (area > fillBudget) return;
    fillBudget -= area;
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = bitmap.get() + static_cast<size_t>(y) * bitmapWidth;
        std::fill(row + x0, row + x1, colour);
    }
}

}  // namespace kelvane
