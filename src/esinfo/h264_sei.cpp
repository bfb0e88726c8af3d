#include <cstring>

#include "bytes/bit_reader.h"
#include "bytes/byte_reader.h"
#include "esinfo/active_format.h"
#include "esinfo/format_details.h"
#include "esinfo/h264_video.h"
#include "esinfo/video_scan_state.h"

namespace kelvane {

namespace {

constexpr int64_t kSeiPicTiming = 1;
constexpr int64_t kSeiUserDataRegistered = 4;

// payloadType or payloadSize of D.1: 255 per 0xFF byte plus the first other
// byte; false when the NAL unit ends first.
bool ReadSeiValue(ByteReader& nal, int32_t* at, int64_t* value) {
    *value = 0;
    while (nal.Holds(*at, 1) && nal.U8(*at) == 0xFF) {
        *value += 255;
        ++*at;
    }
    if (!nal.Holds(*at, 1)) return false;
    *value += nal.U8((*at)++);
    return true;
}

// Keeps size bytes of the payload at nal[at], or as many as the snapshot holds.
void KeepPicTiming(VideoScanState& state, const ByteReader& nal, int32_t at, int64_t size) {
    const int64_t capacity = VideoScanState::kPicTimingSnapshotSize;
    std::memset(state.picTimingSnapshot, 0, sizeof state.picTimingSnapshot);
    nal.CopyTo(state.picTimingSnapshot, at, static_cast<int32_t>(size < capacity ? size : capacity));
    state.picTimingSnapshotTaken = true;
}

}  // namespace

void ParseSei(VideoWorkspace& workspace, FormatDetails& stream, VideoScanState& state, int32_t nalLength) {
    ByteReader nal(workspace.nalBuffer.get(), nalLength);
    int32_t at = 1;
    int64_t payloadType = 0;
    int64_t payloadSize = 0;
    if (!ReadSeiValue(nal, &at, &payloadType) || !ReadSeiValue(nal, &at, &payloadSize)) return;
    // The payload is taken no further than the NAL unit's own bytes.
    int64_t available = nalLength - at;
    if (payloadSize > available) payloadSize = available;
    if (payloadType == kSeiPicTiming) {
        if (!state.picTimingSnapshotTaken) {
            KeepPicTiming(state, nal, at, payloadSize);
        } else if (state.spsSummaryStored) {
            BitReader reader(workspace.nalBuffer.get(), nalLength, at, 0);
            ParsePicTiming(workspace, stream, state, reader);
        }
    } else if (payloadType == kSeiUserDataRegistered && nal.Holds(at, 1)) {
        int32_t m = at + (nal.U8(at) == 0xFF ? 2 : 1) + 2;  // itu_t_t35_country_code(s), provider code
        if (IsDtg1(nal, m)) ParseActiveFormat(stream.video, nal, m + 4);
    }
}

void ParsePicTiming(VideoWorkspace& workspace, FormatDetails& stream, VideoScanState& state, BitReader& reader) {
    const SpsSummary& summary = workspace.spsSummary;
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
