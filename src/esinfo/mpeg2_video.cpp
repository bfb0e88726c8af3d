#include "esinfo/mpeg2_video.h"

#include <cstring>

#include "esinfo/active_format.h"
#include "esinfo/analysers.h"
#include "esinfo/analysis_target.h"
#include "esinfo/mpeg2_start_code.h"

namespace kelvane {

namespace {

// The extension of a picture header is looked for in 12 positions from n+7.
constexpr int32_t kPictureExtensionOffset = 7;
constexpr int32_t kPictureExtensionPositions = 12;
// A picture before the sequence header is kept when an extension start code
// begins in the first 20 bytes of the data.
constexpr int32_t kSnapshotExtensionWindow = 20;

bool ExtensionNearStart(const uint8_t* data, int32_t start, int32_t end) {
    for (int32_t at = start; at < start + kSnapshotExtensionWindow && at < end; ++at)
        if (IsStartCode(data, at, end, kExtensionStartCode)) return true;
    return false;
}

// Keeps the picture at data[n] until the sequence header is known; returns
// where the scan goes on.
int32_t TakePictureSnapshot(ProgramCatalog& catalog, VideoScanState& state, const uint8_t* data, int32_t n,
                            int32_t end) {
    int32_t size = ProgramCatalog::kPictureSnapshotSize;
    int32_t copied = end - n < size ? end - n : size;
    std::memcpy(catalog.pictureSnapshot, data + n, static_cast<size_t>(copied));
    // Bytes the data did not fill are zero, not left from an earlier picture.
    std::memset(catalog.pictureSnapshot + copied, 0, static_cast<size_t>(size - copied));
    state.pictureSnapshotTaken = true;
    return n + copied + 1;
}

}  // namespace

HRESULT ParsePictureCodingExtension(VideoInfo& video, VideoScanState& state, const uint8_t* data, int32_t n,
                                    int32_t end, int32_t* next) {
    int32_t first = n + kPictureExtensionOffset;
    for (int32_t e = first; e < first + kPictureExtensionPositions && e < end; ++e) {
        if (!IsStartCode(data, e, end, kExtensionStartCode)) continue;
        *next = e + 9;
        // A picture coding extension cut by the end of the data sets nothing.
        if (end - e > 8 && (data[e + 4] >> 4) == 8 && !state.pictureStructureSet) {
            bool progressiveFrame = (data[e + 8] & 0x80) != 0;
            bool topFieldFirst = (data[e + 7] & 0x80) != 0;
            video.pictureStructure = progressiveFrame ? 1 : topFieldFirst ? 2 : 3;
            state.pictureStructureSet = true;
        }
        return S_OK;
    }
    *next = n + 8;
    return E_FAIL;
}

HRESULT AnalyseMpeg2Video(ProgramCatalog* catalog, const uint8_t* data, int32_t start, int32_t programIndex,
                          int32_t streamIndex, int32_t end) {
    HRESULT result = E_FAIL;
    VideoScanState* state = AnalysedVideoState(catalog, programIndex, streamIndex);
    if (state == nullptr || data == nullptr || start < 0 || start >= end) return result;
    StreamEntry& stream = catalog->Stream(programIndex, streamIndex);
    int32_t n = start;
    while (end - n >= 4) {
        if (data[n] != 0 || data[n + 1] != 0 || data[n + 2] != 1) {
            ++n;
            continue;
        }
        switch (data[n + 3]) {
        case kSequenceHeaderCode:
            n = ParseSequenceHeader(*catalog, stream, *state, data, n, end);
            break;
        case kPictureStartCode:
            if (stream.detailsComplete)
                result = ParsePictureCodingExtension(stream.video, *state, data, n, end, &n);
            else if (!state->pictureSnapshotTaken && ExtensionNearStart(data, start, end))
                n = TakePictureSnapshot(*catalog, *state, data, n, end);
            else
                ++n;
            break;
        case kUserDataStartCode:
            if (IsDtg1(data, n + 4, end)) {
                ParseActiveFormat(stream.video, data, n + 8, end);
                n += 11;
            } else {
                ++n;
            }
            break;
        default:
            ++n;
            break;
        }
    }
    return result;
}

}  // namespace kelvane
