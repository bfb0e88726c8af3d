// Object data segment (EN 300 743 7.2.5): the object's codes go into the
// store of every region slot whose object list holds it, at each of its
// positions there.
#include "bytes/byte_reader.h"
#include "dvbsub/pixel_block.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr int32_t kFixedFields = 7;
constexpr uint8_t kCodingPixels = 0;
constexpr uint8_t kNonModifyingColour = 0x02;
constexpr int kMaxPlacements = kRegionSlotCount * kMaxRegionObjects;

// Pixel work of reading one byte of pixel data once more for another group
// of placements: about what writing this many codes costs.
constexpr int64_t kWorkPerByteRead = 32;

// Placements decoded alike: as much room right of the object, the same
// depth, and (where code 1 keeps the store's pixels) the same store row.
bool DecodedAlike(const ObjectPlacement& a, const ObjectPlacement& b, bool keepCodeOne) {
    if (keepCodeOne) return false;
    return a.store->Width() - a.x == b.store->Width() - b.x && a.depth == b.depth;
}

}  // namespace

// A bottom field that is cut off by the end of the segment, or that ends
// no line, is completed from the top field's lines, as a bottom field of
// length 0 is drawn. Each group of placements after the first reads the
// pixel data again and takes that from the packet's pixel work.
void SubtitleDecoder::ApplyObjectData(const uint8_t* data, int32_t segmentLength, int32_t available) {
    ByteReader view(data, available);
    uint16_t objectId = view.U16(0);
    uint8_t flags = view.U8(2);
    int32_t topLength = view.U16(3);
    int32_t bottomLength = view.U16(5);
    if (!view.Good() || ((flags >> 2) & 0x3) != kCodingPixels) return;
    const bool keepCodeOne = (flags & kNonModifyingColour) != 0;

    ObjectPlacement placements[kMaxPlacements];
    int count = 0;
    for (int s = 0; s < kRegionSlotCount; ++s) {
        const RegionRecord& region = regionSlots[s];
        RegionStore& store = regionStores[s];
        if (!region.inUse) continue;
        for (int i = 0; i < region.objectCount; ++i) {
            const RegionObject& object = region.objects[i];
            if (object.objectId != objectId) continue;
            // An object that starts right of or below its store writes nothing.
            if (object.horizontalPosition >= store.Width() || object.verticalPosition >= store.Height()) continue;
            placements[count++] =
                ObjectPlacement{&store, object.horizontalPosition, object.verticalPosition, region.depth};
        }
    }

    const PixelBlock top{data, segmentLength, kFixedFields, topLength};
    const PixelBlock bottom{data, segmentLength, kFixedFields + topLength, bottomLength};
    ObjectPlacement group[kMaxPlacements];
    bool taken[kMaxPlacements]{};
    for (int i = 0, groups = 0; i < count; ++i) {
        if (taken[i]) continue;
        int members = 0;
        for (int j = i; j < count; ++j) {
            if (taken[j] || (j != i && !DecodedAlike(placements[i], placements[j], keepCodeOne))) continue;
            taken[j] = true;
            group[members++] = placements[j];
        }
        if (groups++ > 0 && !pixelWork.Take(kWorkPerByteRead * segmentLength)) continue;
        const FieldLines topLines = DecodePixelBlock(top, group, members, 0, 0, keepCodeOne, lineBuffer_, pixelWork);
        if (bottomLength == 0) {
            DecodePixelBlock(top, group, members, 1, 0, keepCodeOne, lineBuffer_, pixelWork);
            continue;
        }
        const FieldLines bottomLines =
            DecodePixelBlock(bottom, group, members, 1, 0, keepCodeOne, lineBuffer_, pixelWork);
        if ((bottomLines.cut || bottomLines.lines == 0) && topLines.lines > bottomLines.lines)
            DecodePixelBlock(top, group, members, 1, bottomLines.lines, keepCodeOne, lineBuffer_, pixelWork);
    }
}

}  // namespace kelvane
