#include <cstring>

#include "catalog/program_catalog.h"
#include "esinfo/active_format.h"
#include "esinfo/bit_reader.h"
#include "esinfo/h264_video.h"

namespace kelvane {

namespace {

constexpr int64_t kSeiPicTiming = 1;
constexpr int64_t kSeiUserDataRegistered = 4;

// payloadType or payloadSize of D.1: 255 per 0xFF byte plus the first other
// byte; false when the NAL unit ends first.
bool ReadSeiValue(const uint8_t* nal, int32_t length, int32_t* at, int64_t* value) {
    *value = 0;
    while (*at < length && nal[*at] == 0xFF) {
        *value += 255;
        ++*at;
    }
    if (*at >= length) return false;
    *value += nal[(*at)++];
    return true;
}

void KeepPicTiming(ProgramCatalog& catalog, VideoScanState& state, const uint8_t* payload, int64_t size) {
    int64_t capacity = ProgramCatalog::kPicTimingSnapshotSize;
    int64_t copied = size < capacity ? size : capacity;
    std::memset(catalog.picTimingSnapshot, 0, sizeof catalog.picTimingSnapshot);
    std::memcpy(catalog.picTimingSnapshot, payload, static_cast<size_t>(copied));
    state.picTimingSnapshotTaken = true;
}

}  // namespace

void ParseSei(ProgramCatalog& catalog, StreamEntry& stream, VideoScanState& state, int32_t nalLength) {
    const uint8_t* nal = catalog.nalBuffer.get();
    int32_t at = 1;
    int64_t payloadType = 0;
    int64_t payloadSize = 0;
    if (!ReadSeiValue(nal, nalLength, &at, &payloadType) || !ReadSeiValue(nal, nalLength, &at, &payloadSize)) return;
    // The payload is taken no further than the NAL unit's own bytes.
    int64_t available = nalLength - at;
    if (payloadSize > available) payloadSize = available;
    if (payloadType == kSeiPicTiming) {
        if (!state.picTimingSnapshotTaken) {
            KeepPicTiming(catalog, state, nal + at, payloadSize);
        } else if (state.spsSummaryStored) {
            BitReader reader(nal, nalLength, at, 0);
            ParsePicTiming(catalog, stream, state, reader);
        }
    } else if (payloadType == kSeiUserDataRegistered && at < nalLength) {
        int32_t m = at + (nal[at] == 0xFF ? 2 : 1) + 2;  // itu_t_t35_country_code(s), provider code
        if (IsDtg1(nal, m, nalLength)) ParseActiveFormat(stream.video, nal, m + 4, nalLength);
    }
}

void ParsePicTiming(ProgramCatalog& catalog, StreamEntry& stream, VideoScanState& state, BitReader& reader) {
    const SpsSummary& summary = catalog.spsSummary;
    if (summary.nalHrdPresent || summary.vclHrdPresent) {
        reader.SkipBits(summary.cpbRemovalDelayLength);
        reader.SkipBits(summary.dpbOutputDelayLength);
    }
    if (!summary.picStructPresent) return;
    uint32_t picStruct = reader.ReadBits(4);
    if (state.picTimingDone || reader.PastEnd()) return;
    stream.video.pictureStructure = static_cast<uint16_t>(picStruct + 1);
    stream.detailsComplete = true;
    state.picTimingDone = true;
}

}  // namespace kelvane
