// The scan of a transport stream file into its program catalogue.
#pragma once

#include <cstdint>

#include "kelvane/kelvane.h"

namespace kelvane {

class InputFile;
struct ProgramCatalog;

// Probes file from offset 0 for its packet size (dataStart, packetExtra),
// then feeds every other chunk of whole packets, about 188,000 bytes each,
// to catalog.ScanChunk until the catalogue is complete, the file ends or
// 80,000,000 bytes have been requested. S_OK when the catalogue completed,
// E_NO_PACKET_SYNC when the probe failed (nothing else changes),
// E_SCAN_INCOMPLETE when the file or the limit ended the scan after the
// first chunk, E_FAIL when the first chunk could not be read whole. Except
// after E_NO_PACKET_SYNC, readPosition is dataStart and file is good.
HRESULT ScanFile(InputFile& file, ProgramCatalog& catalog, int32_t& dataStart, int32_t& packetExtra,
                 int64_t& readPosition);

}  // namespace kelvane
