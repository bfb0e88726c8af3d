// The scan of a transport stream file into its program catalogue.
#pragma once

#include <cstdint>

#include "kelvane/kelvane_types.h"

namespace kelvane {

class InputFile;
struct ProgramCatalog;

// Probes file from offset 0 for its packet size (dataStart, packetExtra),
// then feeds every other chunk of whole packets, about 188,000 bytes each,
// to catalog.ScanChunk until the catalogue is complete, the file ends or
// 80,000,000 bytes have been requested. A chunk that the read delivers only
// in part (the end of the file, a read error) is scanned for the whole
// packets of 188 + packetExtra bytes it holds, and the scan ends there.
// Then the file's last chunk is read once for the clock of its packets
// (catalog.span, which notes the scanned packets too).
// S_OK when the catalogue completed, E_NO_PACKET_SYNC when the probe failed
// (nothing else changes), E_SCAN_INCOMPLETE when the file or the limit
// ended the scan after at least one packet was scanned, E_FAIL when not
// one whole packet could be read after dataStart. Except after
// E_NO_PACKET_SYNC, readPosition is dataStart and file is good.
HRESULT ScanFile(InputFile& file, ProgramCatalog& catalog, int32_t& dataStart, int32_t& packetExtra,
                 int64_t& readPosition);

}  // namespace kelvane
