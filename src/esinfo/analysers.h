// Format analysers that fill a stream's VideoInfo / AudioInfo during the
// catalogue scan. Each reads data[start, end) of the caller's buffer and
// writes into the StreamEntry at (programIndex, streamIndex) of catalog.
#pragma once

#include <cstdint>

#include "kelvane/kelvane.h"

namespace kelvane {

struct ProgramCatalog;

// ISO/IEC 13818-2 / 11172-2 video (stream types 1 and 2).
HRESULT AnalyseMpeg2Video(ProgramCatalog* catalog, const uint8_t* data, int32_t start,
                          int32_t programIndex, int32_t streamIndex, int32_t end);
// ISO/IEC 14496-10 video (stream type 27).
HRESULT AnalyseH264Video(ProgramCatalog* catalog, const uint8_t* data, int32_t start,
                         int32_t programIndex, int32_t streamIndex, int32_t end);
// ISO/IEC 11172-3 / 13818-3 audio (stream types 3 and 4).
HRESULT AnalyseMpegAudio(ProgramCatalog* catalog, const uint8_t* data, int32_t start,
                         int32_t programIndex, int32_t streamIndex, int32_t end);
// ATSC A/52 AC-3 (stream type 0x81, or 6 with an AC-3 descriptor). The
// sync frame must begin at start; end bounds what may be read.
HRESULT AnalyseAc3(ProgramCatalog* catalog, const uint8_t* data, int32_t start,
                   int32_t programIndex, int32_t streamIndex, int32_t end);
// ISO/IEC 14496-3 LATM/LOAS AAC (stream type 17). The AudioMuxElement must
// begin at start; end bounds what may be read.
HRESULT AnalyseLatm(ProgramCatalog* catalog, const uint8_t* data, int32_t start,
                    int32_t programIndex, int32_t streamIndex, int32_t end);

}  // namespace kelvane
