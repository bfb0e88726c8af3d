// Object data segment (EN 300 743 7.2.5): finds where an object stands and
// which CLUT colours it, then draws its top and bottom field.
#include "dvbsub/byte_view.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr int32_t kFixedFields = 7;
constexpr uint8_t kCodingPixels = 0;

const RegionRecord* FindRegionOfObject(const SubtitleDecoder& decoder, uint16_t objectId) {
    for (int s = kRegionSlotCount - 1; s >= 0; --s) {
        const RegionRecord& region = decoder.regionSlots[s];
        for (int i = 0; i < region.objectCount; ++i) {
            if (region.objects[i].objectId == objectId) return &region;
        }
    }
    return nullptr;
}

const PageRegion* FindPlacement(const PageComposition& page, uint8_t regionId) {
    for (int j = 0; j < page.regionCount; ++j) {
        if (page.regions[j].regionId == regionId) return &page.regions[j];
    }
    return nullptr;
}

const ClutRecord* DefaultClutForDepth(const SubtitleDecoder& decoder, uint8_t depth) {
    switch (depth) {
    case 1:
        return &decoder.defaultClut4;
    case 2:
        return &decoder.defaultClut16;
    case 3:
        return &decoder.defaultClut256;
    default:
        return nullptr;
    }
}

}  // namespace

void SubtitleDecoder::ApplyObjectData(const uint8_t* data, int32_t segmentLength,
                                      int32_t available) {
    ByteView view(data, available);
    uint16_t objectId = view.U16(0);
    uint8_t codingMethod = (view.U8(2) >> 2) & 0x3;
    int32_t topLength = view.U16(3);
    int32_t bottomLength = view.U16(5);
    if (!view.Good() || codingMethod != kCodingPixels) return;

    const RegionRecord* region = FindRegionOfObject(*this, objectId);
    if (region == nullptr) return;
    const PageRegion* placement = FindPlacement(page, region->regionId);
    if (placement == nullptr) return;
    const ClutRecord* clut = FindClut(region->clutId);
    if (clut == nullptr) clut = DefaultClutForDepth(*this, region->depth);
    if (clut == nullptr) return;

    int32_t topStart = kFixedFields;
    int32_t bottomStart = bottomLength == 0 ? topStart : topStart + topLength;
    if (bottomLength == 0) bottomLength = topLength;
    for (int i = 0; i < region->objectCount; ++i) {
        const RegionObject& object = region->objects[i];
        if (object.objectId != objectId) continue;
        DecodePixelBlock(data, segmentLength, topStart, topLength, *placement, *clut, object, 0);
        DecodePixelBlock(data, segmentLength, bottomStart, bottomLength, *placement, *clut, object, 1);
        pageCleared = 0;
    }
}

}  // namespace kelvane
