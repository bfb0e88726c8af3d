#include "esinfo/format_details.h"
#include "esinfo/mpeg2_start_code.h"
#include "esinfo/mpeg2_video.h"
#include "esinfo/video_scan_state.h"

namespace kelvane {

namespace {

constexpr int32_t kSequenceHeaderSize = 12;
// The sequence extension is searched from the end of the fixed header up to
// this offset, past any quantiser matrices.
constexpr int32_t kExtensionSearchLast = 140;
constexpr int32_t kSequenceExtensionSize = 10;

struct AspectRatio {
    int32_t x, y;
};
// Display aspect ratio by aspect_ratio_information (Table 6-3).
constexpr AspectRatio kAspectRatios[16] = {{1, 1}, {1, 1}, {4, 3}, {16, 9}, {221, 100}, {1, 1}, {1, 1}, {1, 1},
                                           {1, 1}, {1, 1}, {1, 1}, {1, 1},  {1, 1},     {1, 1}, {1, 1}, {1, 1}};

struct FramePeriod {
    uint64_t num, den;
};
// 5,000,000 / frame rate (Table 6-4), in units of 200 ns.
constexpr FramePeriod kFramePeriods[16] = {{200000, 1}, {625625, 3}, {625000, 3}, {200000, 1}, {500500, 3}, {500000, 3},
                                           {100000, 1}, {250250, 3}, {250000, 3}, {0, 1},      {0, 1},      {0, 1},
                                           {0, 1},      {0, 1},      {0, 1},      {0, 1}};

struct SequenceExtension {
    bool present = false;
    int32_t profile = 0;
    int32_t level = 0;
    int32_t horizontalSizeExtension = 0;
    int32_t verticalSizeExtension = 0;
    uint32_t bitRateExtension = 0;
    bool marker = false;
    uint32_t frameRateExtensionN = 0;
    uint32_t frameRateExtensionD = 0;
};

SequenceExtension ReadSequenceExtension(ByteReader& bytes, int32_t e) {
    SequenceExtension x;
    if ((bytes.U8(e + 4) >> 4) != 1) return x;
    x.present = true;
    x.profile = bytes.U8(e + 4) & 0x07;
    x.level = bytes.U8(e + 5) >> 4;
    x.horizontalSizeExtension = ((bytes.U8(e + 5) & 0x01) << 1) | (bytes.U8(e + 6) >> 7);
    x.verticalSizeExtension = (bytes.U8(e + 6) >> 5) & 0x03;
    x.bitRateExtension = (uint32_t{bytes.U8(e + 6) & 0x1Fu} << 7) | (bytes.U8(e + 7) >> 1);
    x.marker = (bytes.U8(e + 7) & 0x01) != 0;
    x.frameRateExtensionN = (bytes.U8(e + 9) >> 5) & 0x03;
    x.frameRateExtensionD = bytes.U8(e + 9) & 0x1F;
    return x;
}

}  // namespace

int32_t ParseSequenceHeader(FormatDetails& stream, VideoScanState& state, ByteReader& bytes, int32_t n) {
    // A header cut by the end of the data is skipped; the stream is tried
    // again with its next PES packet.
    if (!bytes.Holds(n, kSequenceHeaderSize)) return n + 1;
    int32_t width = (bytes.U8(n + 4) << 4) | (bytes.U8(n + 5) >> 4);
    int32_t height = ((bytes.U8(n + 5) & 0x0F) << 8) | bytes.U8(n + 6);
    AspectRatio aspect = kAspectRatios[bytes.U8(n + 7) >> 4];
    FramePeriod period = kFramePeriods[bytes.U8(n + 7) & 0x0F];
    uint64_t bitRateValue =
        (uint64_t{bytes.U8(n + 8)} << 10) | (uint64_t{bytes.U8(n + 9)} << 2) | (bytes.U8(n + 10) >> 6);

    int32_t last = n + kExtensionSearchLast;
    int32_t e = n + kSequenceHeaderSize;
    while (e <= last && !IsStartCode(bytes, e, kExtensionStartCode)) ++e;
    bool found = e <= last;
    // The whole search window, or the extension's fields, must lie in the data.
    if (found ? !bytes.Holds(e, kSequenceExtensionSize) : !bytes.Holds(last, 4)) return n + 1;
    SequenceExtension x;
    if (found) x = ReadSequenceExtension(bytes, e);
    // frame_rate = frame_rate_value * (frame_rate_extension_n + 1) / (frame_rate_extension_d + 1),
    // whatever n is (ISO/IEC 13818-2 6.3.3).
    period.num *= x.frameRateExtensionD + 1;
    period.den *= x.frameRateExtensionN + 1;
    if (x.marker) {
        width += x.horizontalSizeExtension << 12;
        height += x.verticalSizeExtension << 12;
        bitRateValue += uint64_t{x.bitRateExtension} << 18;
    }
    if (!stream.detailsComplete) {
        VideoInfo& video = stream.video;
        video.width = width;
        video.height = height;
        video.aspectX = aspect.x;
        video.aspectY = aspect.y;
        video.framePeriodNum = period.num;
        video.framePeriodDen = period.den;
        video.profile = x.profile;
        video.level = x.level;
        // Units of 400 bit/s to kbit/s; 64-bit so that a 30-bit value with its
        // extension does not wrap.
        video.bitRate = static_cast<int32_t>(bitRateValue * 4 / 10);
        video.pictureStructure = 0;
        if (state.pictureSnapshotTaken) {
            int32_t ignored = 0;
            ByteReader snapshot(state.pictureSnapshot, VideoScanState::kPictureSnapshotSize);
            ParsePictureCodingExtension(video, state, snapshot, 0, &ignored);
        }
        stream.detailsComplete = true;
    }
    // The scan goes on right after the sequence extension, so that a picture
    // header that follows it directly is not passed over.
    return found ? e + kSequenceExtensionSize : last + 15;
}

}  // namespace kelvane
