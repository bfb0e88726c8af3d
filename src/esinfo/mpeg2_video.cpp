#include "esinfo/mpeg2_video.h"

#include <cstring>

#include "esinfo/active_format.h"
#include "esinfo/analysers.h"
#include "esinfo/mpeg2_start_code.h"

namespace kelvane {

namespace {

// The extension of a picture header is looked for in 12 positions from n+7.
constexpr int32_t kPictureExtensionOffset = 7;
constexpr int32_t kPictureExtensionPositions = 12;
// A picture before the sequence header is kept when an extension start code
// begins in the first 20 bytes of the data.
constexpr int32_t kSnapshotExtensionWindow = 20;

bool ExtensionNearStart(ByteReader& bytes, int32_t start) {
    for (int32_t at = start; at < start + kSnapshotExtensionWindow && at < bytes.Size(); ++at)
        if (IsStartCode(bytes, at, kExtensionStartCode)) return true;
    return false;
}

// Keeps the picture at bytes[n] until the sequence header is known; returns
// where the scan goes on.
int32_t TakePictureSnapshot(VideoScanState& state, const ByteReader& bytes, int32_t n) {
    int32_t size = VideoScanState::kPictureSnapshotSize;
    int32_t copied = bytes.CopyTo(state.pictureSnapshot, n, size);
    // Bytes the data did not fill are zero, not left from an earlier picture.
    std::memset(state.pictureSnapshot + copied, 0, static_cast<size_t>(size - copied));
    state.pictureSnapshotTaken = true;
    return n + copied + 1;
}

}  // namespace

bool ParsePictureCodingExtension(VideoInfo& video, VideoScanState& state, ByteReader& bytes, int32_t n, int32_t* next) {
    int32_t first = n + kPictureExtensionOffset;
    for (int32_t e = first; e < first + kPictureExtensionPositions && e < bytes.Size(); ++e) {
        if (!IsStartCode(bytes, e, kExtensionStartCode)) continue;
        *next = e + 9;
        // A picture coding extension cut by the end of the data sets nothing.
        if (bytes.Holds(e, 9) && (bytes.U8(e + 4) >> 4) == 8 && !state.pictureStructureSet) {
            bool progressiveFrame = (bytes.U8(e + 8) & 0x80) != 0;
            bool topFieldFirst = (bytes.U8(e + 7) & 0x80) != 0;
            video.pictureStructure = progressiveFrame ? 1 : topFieldFirst ? 2 : 3;
            state.pictureStructureSet = true;
        }
        return true;
    }
    *next = n + 8;
    return false;
}

// MPEG-2 needs no shared storage: all it keeps is in the stream's state.
bool AnalyseMpeg2Video(VideoWorkspace&, FormatDetails& stream, VideoScanState& state, const uint8_t* data,
                       int32_t start, int32_t end) {
    bool result = false;
    if (data == nullptr || start < 0 || start >= end) return result;
    ByteReader bytes(data, end);
    int32_t n = start;
    while (bytes.Holds(n, 4)) {
        if (bytes.U8(n) != 0 || bytes.U8(n + 1) != 0 || bytes.U8(n + 2) != 1) {
            ++n;
            continue;
        }
        switch (bytes.U8(n + 3)) {
        case kSequenceHeaderCode: n = ParseSequenceHeader(stream, state, bytes, n); break;
        case kPictureStartCode:
            if (stream.detailsComplete)
                result = ParsePictureCodingExtension(stream.video, state, bytes, n, &n);
            else if (!state.pictureSnapshotTaken && ExtensionNearStart(bytes, start))
                n = TakePictureSnapshot(state, bytes, n);
            else
                ++n;
            break;
        case kUserDataStartCode:
            if (IsDtg1(bytes, n + 4)) {
                ParseActiveFormat(stream.video, bytes, n + 8);
                n += 11;
            } else {
                ++n;
            }
            break;
        default: ++n; break;
        }
    }
    return result;
}

}  // namespace kelvane
