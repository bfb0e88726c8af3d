// ISO/IEC 13818-2 / 11172-2 video headers read by AnalyseMpeg2Video.
#pragma once

#include <cstdint>

#include "bytes/byte_reader.h"
#include "kelvane/kelvane_types.h"

namespace kelvane {

struct FormatDetails;
struct VideoScanState;

// The sequence header whose start code is at bytes[n]; returns where the
// scan goes on. Fills the stream's VideoInfo and completes its details, once.
int32_t ParseSequenceHeader(FormatDetails& stream, VideoScanState& state, ByteReader& bytes, int32_t n);

// The extension that follows the picture header at bytes[n]: true when an
// extension start code lies in its window; *next is where
// the scan goes on. A picture coding extension sets pictureStructure once.
bool ParsePictureCodingExtension(VideoInfo& video, VideoScanState& state, ByteReader& bytes, int32_t n, int32_t* next);

}  // namespace kelvane
