// Format analysers that fill a stream's FormatDetails (VideoInfo, AudioInfo,
// detailsComplete) during the catalogue scan. Each reads data[start, end) of
// the caller's buffer; the video analysers keep their state in the stream's
// VideoScanState and in the scan's VideoWorkspace. Each returns true when
// the data held what it looks for (an audio frame whose format was taken;
// once MPEG-2 details are complete, a picture's extension; an H.264
// sequence parameter set), which ends a video stream's gathering.
#pragma once

#include <cstdint>

#include "esinfo/format_details.h"
#include "esinfo/video_scan_state.h"
#include "kelvane/kelvane_types.h"

namespace kelvane {

// ISO/IEC 13818-2 / 11172-2 video (stream types 1 and 2).
bool AnalyseMpeg2Video(VideoWorkspace& workspace, FormatDetails& stream, VideoScanState& state, const uint8_t* data,
                       int32_t start, int32_t end);
// ISO/IEC 14496-10 video (stream type 27).
bool AnalyseH264Video(VideoWorkspace& workspace, FormatDetails& stream, VideoScanState& state, const uint8_t* data,
                      int32_t start, int32_t end);
// ISO/IEC 11172-3 / 13818-3 audio (stream types 3 and 4).
bool AnalyseMpegAudio(FormatDetails& stream, const uint8_t* data, int32_t start, int32_t end);
// ATSC A/52 AC-3 (stream type 0x81, or 6 with an AC-3 descriptor). The
// sync frame must begin at start; end bounds what may be read.
bool AnalyseAc3(FormatDetails& stream, const uint8_t* data, int32_t start, int32_t end);
// ISO/IEC 14496-3 LATM/LOAS AAC (stream type 17). The AudioMuxElement must
// begin at start; end bounds what may be read.
bool AnalyseLatm(FormatDetails& stream, const uint8_t* data, int32_t start, int32_t end);

}  // namespace kelvane
