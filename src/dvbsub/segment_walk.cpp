// Walk of the EN 300 743 subtitling segments of one PES data field.
#include <algorithm>

#include "bytes/byte_reader.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr uint8_t kDataIdentifier = 0x20;
constexpr uint8_t kSubtitleStreamId = 0x00;
constexpr uint8_t kSyncByte = 0x0F;
constexpr int32_t kSegmentHeader = 6;

enum SegmentType : uint8_t {
    kPageComposition = 0x10,
    kRegionComposition = 0x11,
    kClutDefinition = 0x12,
    kObjectData = 0x13,
    kDisplayDefinition = 0x14,
    kEndOfDisplaySet = 0x80,
};

}  // namespace

DecodeResult SubtitleDecoder::DecodePesData(const uint8_t* data, int32_t length, uint16_t compositionPageId,
                                            uint16_t ancillaryPageId, uint8_t* timeOut) {
    if (data == nullptr || length < 2 || data[0] != kDataIdentifier || data[1] != kSubtitleStreamId)
        return DecodeResult::NotSubtitleData;
    pageWork = int64_t{bitmapWidth} * bitmapHeight;
    pixelWork.Grant(kPixelWorkPerByte * std::max(length, kPixelWorkMinimumBytes) + pageWork);
    const DecodeResult result = WalkSegments(data, length, compositionPageId, ancillaryPageId, timeOut);
    ComposePage();
    return result;
}

DecodeResult SubtitleDecoder::WalkSegments(const uint8_t* data, int32_t length, uint16_t compositionPageId,
                                           uint16_t ancillaryPageId, uint8_t* timeOut) {
    int32_t p = 2;
    while (p < length && data[p] == kSyncByte) {
        ByteReader header(data + p, length - p);
        uint8_t segmentType = header.U8(1);
        uint16_t pageId = header.U16(2);
        int32_t segmentLength = header.U16(4);
        int32_t available = length - p - kSegmentHeader;
        if (!header.Good() || segmentLength > available) return DecodeResult::NoEndOfDisplaySet;
        const uint8_t* segment = data + p + kSegmentHeader;
        if (everyPage || pageId == compositionPageId || pageId == ancillaryPageId) {
            switch (segmentType) {
            case kPageComposition: ApplyPageComposition(segment, segmentLength, available, timeOut); break;
            case kRegionComposition: ApplyRegionComposition(segment, segmentLength, available); break;
            case kClutDefinition: ApplyClutDefinition(segment, segmentLength, available); break;
            case kObjectData: ApplyObjectData(segment, segmentLength, available); break;
            case kDisplayDefinition: ApplyDisplayDefinition(segment, segmentLength, available); break;
            case kEndOfDisplaySet: return DecodeResult::EndOfDisplaySet;
            default: break;
            }
        }
        p += kSegmentHeader + segmentLength;
    }
    return DecodeResult::NoEndOfDisplaySet;
}

}  // namespace kelvane
