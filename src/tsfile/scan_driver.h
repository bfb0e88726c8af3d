// The scan of a transport stream file into its program catalogue.
#pragma once

#include <cstdint>

namespace kelvane {

class InputFile;
struct ProgramCatalog;

enum class ScanResult : uint8_t {
    Complete,      // the catalogue completed
    NoPacketSync,  // the probe found no packet size; nothing else changes
    Incomplete,    // the file or the limit ended the scan after at least one packet was scanned
    NothingRead,   // not one whole packet could be read after dataStart
};

// Probes file from offset 0 for its packet size (dataStart, packetExtra),
// then feeds every other chunk of whole packets, about 188,000 bytes each,
// to catalog.ScanChunk until the catalogue is complete, the file ends or
// 80,000,000 bytes have been requested. A chunk that the read delivers only
// in part (the end of the file, a read error) is scanned for the whole
// packets of 188 + packetExtra bytes it holds, and the scan ends there.
// Then the file's last chunk is read once for the clock of its packets
// (catalog.span, which notes the scanned packets too).
// Except after NoPacketSync, readPosition is dataStart and file is good.
ScanResult ScanFile(InputFile& file, ProgramCatalog& catalog, int32_t& dataStart, int32_t& packetExtra,
                    int64_t& readPosition);

}  // namespace kelvane
