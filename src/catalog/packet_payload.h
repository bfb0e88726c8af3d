// Transport packet payload parsing for the catalogue scan (ISO/IEC
// 13818-1 2.4.3, 2.4.3.6): the first time stamp of a stream and the format
// analysis of its elementary stream.
#pragma once

#include <cstdint>

#include "kelvane/kelvane_types.h"

namespace kelvane {

struct ProgramCatalog;

// Parses the packet whose sync byte is at buffer[packetOffset] (188 bytes
// follow) for the stream at (programIndex, streamIndex) of catalog. S_OK or
// E_FAIL.
HRESULT ParsePacketPayload(const uint8_t* buffer, ProgramCatalog* catalog, int32_t packetOffset, int32_t programIndex,
                           int32_t streamIndex);

}  // namespace kelvane
