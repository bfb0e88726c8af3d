// Walk of the EN 300 743 subtitling segments of one PES data field, also of
// one that lost data on its way: the data is a series of runs of bytes
// that arrived, each after a place where data is missing.
#include <algorithm>

#include "bytes/byte_reader.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr uint8_t kDataIdentifier = 0x20;
constexpr uint8_t kSubtitleStreamId = 0x00;
constexpr uint8_t kSyncByte = 0x0F;
constexpr uint8_t kEndOfPesDataField = 0xFF;
constexpr int32_t kSegmentHeader = 6;

enum SegmentType : uint8_t {
    kPageComposition = 0x10,
    kRegionComposition = 0x11,
    kClutDefinition = 0x12,
    kObjectData = 0x13,
    kDisplayDefinition = 0x14,
    kDisparitySignalling = 0x15,
    kAlternativeClut = 0x16,
    kEndOfDisplaySet = 0x80,
    kFirstPrivate = 0x81,
    kLastPrivate = 0xEF,
    kStuffing = 0xFF,
};

// Segment types EN 300 743 defines: the public ones, private data and stuffing.
bool KnownType(uint8_t type) {
    return (type >= kPageComposition && type <= kAlternativeClut) || type == kEndOfDisplaySet ||
           (type >= kFirstPrivate && type <= kLastPrivate) || type == kStuffing;
}

// Types looked for after missing data: those of the public segments.
bool ResyncType(uint8_t type) {
    return (type >= kPageComposition && type <= kAlternativeClut) || type == kEndOfDisplaySet;
}

// The bytes between two places where data is missing (or the ends of the data).
struct Run {
    int32_t start;
    int32_t end;
    bool cutAtEnd;  // data is missing at end
};

// The first offset of run from which a segment can start after missing
// data: sync_byte, a public segment_type, one of the two page ids (any with
// everyPage), a
// segment_length within the run, and after it the run's end, the next
// sync_byte or the end_of_PES_data_field_marker. run.end when none does.
int32_t FindSegment(const uint8_t* data, const Run& run, bool everyPage, uint16_t compositionPageId,
                    uint16_t ancillaryPageId) {
    for (int32_t q = run.start; q + kSegmentHeader <= run.end; ++q) {
        if (data[q] != kSyncByte || !ResyncType(data[q + 1])) continue;
        const uint16_t pageId = static_cast<uint16_t>(data[q + 2] << 8 | data[q + 3]);
        if (!everyPage && pageId != compositionPageId && pageId != ancillaryPageId) continue;
        const int32_t next = q + kSegmentHeader + (data[q + 4] << 8 | data[q + 5]);
        if (next > run.end) continue;
        if (next == run.end || data[next] == kSyncByte || data[next] == kEndOfPesDataField) return q;
    }
    return run.end;
}

}  // namespace

DecodeResult SubtitleDecoder::DecodePesData(const uint8_t* data, int32_t length, uint16_t compositionPageId,
                                            uint16_t ancillaryPageId, uint8_t* timeOut) {
    return DecodePesData(data, length, {}, compositionPageId, ancillaryPageId, timeOut);
}

DecodeResult SubtitleDecoder::DecodePesData(const uint8_t* data, int32_t length, std::span<const int32_t> gaps,
                                            uint16_t compositionPageId, uint16_t ancillaryPageId, uint8_t* timeOut) {
    drops = SegmentDrops{};
    if (data == nullptr || length < 2 || data[0] != kDataIdentifier || data[1] != kSubtitleStreamId)
        return DecodeResult::NotSubtitleData;
    // Missing data before the first segment leaves only the header checked.
    if (!gaps.empty() && gaps.front() < 2) return DecodeResult::NotSubtitleData;
    pageWork = std::min(int64_t{bitmapWidth} * bitmapHeight, kPagePixelWork);
    pixelWork.Grant(kPixelWorkPerByte * std::max(length, kPixelWorkMinimumBytes) + pageWork);
    const DecodeResult result = WalkSegments(data, length, gaps, compositionPageId, ancillaryPageId, timeOut);
    ComposePage();
    return result;
}

// Walks the segments of each run in turn. A run ends at a byte other than
// sync_byte where a segment would start, at a segment that runs past it, or
// at its end; the walk goes on in the next run, from the first sync_byte
// that starts a segment that can be this stream's (see FindSegment). A
// segment cut by missing data is dropped, except object data: the lines
// whose codes arrived before the cut stay drawn.
DecodeResult SubtitleDecoder::WalkSegments(const uint8_t* data, int32_t length, std::span<const int32_t> gaps,
                                           uint16_t compositionPageId, uint16_t ancillaryPageId, uint8_t* timeOut) {
    size_t nextGap = 0;
    int32_t p = 2;
    for (;;) {
        // Places marked out of order or outside the data end the runs there.
        const int32_t end = nextGap < gaps.size() ? std::clamp(gaps[nextGap], p, length) : length;
        const Run run{p, end, nextGap < gaps.size()};
        if (nextGap > 0) p = FindSegment(data, run, everyPage, compositionPageId, ancillaryPageId);
        while (p < run.end && data[p] == kSyncByte) {
            ByteReader header(data + p, run.end - p);
            const uint8_t segmentType = header.U8(1);
            const uint16_t pageId = header.U16(2);
            const int32_t segmentLength = header.U16(4);
            const int32_t available = run.end - p - kSegmentHeader;
            const bool ours = everyPage || pageId == compositionPageId || pageId == ancillaryPageId;
            if (!header.Good() || segmentLength > available) {
                if (!run.cutAtEnd) {
                    ++drops.badLength;
                    return DecodeResult::NoEndOfDisplaySet;
                }
                ++drops.cut;
                if (header.Good() && ours && segmentType == kObjectData)
                    ApplyObjectData(data + p + kSegmentHeader, available, available);
                break;
            }
            const uint8_t* segment = data + p + kSegmentHeader;
            if (!KnownType(segmentType)) ++drops.unknownType;
            if (ours) {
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
        if (nextGap >= gaps.size()) return DecodeResult::NoEndOfDisplaySet;
        p = run.end;
        ++nextGap;
    }
}

}  // namespace kelvane
