// Video and audio details of the catalogue in human units, following the
// library's conventions: MPEG-2 aspect is the display aspect, H.264 aspect the
// sample aspect; frame periods in units of 200 ns; MPEG audio bit rates are
// 8 x kbit/s, AC-3 bit rates 16 x kbit/s (8 x the words per syncframe at
// 48 kHz); the LATM sampling rate is twice the signalled one.
#pragma once

#include "input/stream_kind.h"

#include <string>

namespace kelvane::cli {

// "720x576, 16:9, 25 fps, Main@Main, 6000 kbit/s, progressive"; parts the
// scan did not find are left out; "" when nothing was found.
std::string VideoDetailsText(StreamKind kind, const VideoInfo& video);

// "48 kHz, stereo, 192 kbit/s"; "" when nothing was found.
std::string AudioDetailsText(StreamKind kind, const AudioInfo& audio);

// Display aspect ratio in lowest terms as x and y; 0 and 0 when unknown.
struct AspectRatio {
    int64_t x = 0;
    int64_t y = 0;
};
AspectRatio DisplayAspect(StreamKind kind, const VideoInfo& video);

// Frames per second from the frame period; 0 when unknown.
double FrameRate(const VideoInfo& video);

// Sampling rate in Hz and bit rate in kbit/s of the stream's format.
int64_t SamplingRateHz(StreamKind kind, const AudioInfo& audio);
int64_t AudioBitRateKbps(StreamKind kind, const AudioInfo& audio);

}  // namespace kelvane::cli
