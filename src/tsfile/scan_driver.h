// The scan policy of a transport stream file: where its packets start and
// how long they are, which stretches of it are read for the catalogue, and
// when reading stops.
#pragma once

#include <cstdint>

namespace kelvane {

class CatalogueScan;
class InputFile;
class RecordingSpan;

enum class ScanResult : uint8_t {
    Complete,      // the catalogue completed
    NoPacketSync,  // the probe found no packet size; nothing else changes
    Incomplete,    // the file or the limit ended the scan after at least one packet was scanned
    NothingRead,   // not one whole packet could be read after dataStart
};

// Hands the packets of one chunk, every packetSize bytes from its start, to
// catalogue, after telling it that they do not follow the packets it took
// before, and notes their clock in span. A packet is taken when its 188
// bytes lie in the chunk (the bytes after them need not); a shorter rest at
// the end of the chunk is not examined.
void ScanChunk(CatalogueScan& catalogue, RecordingSpan& span, const uint8_t* chunk, int32_t length, int32_t packetSize);

// Probes file from offset 0 for its packet size (dataStart, packetExtra),
// then scans every other chunk of whole packets, about 188,000 bytes each,
// until the catalogue is complete, the file ends or 80,000,000 bytes have
// been requested. A chunk that the read delivers only in part (the end of
// the file, a read error) is scanned for the packets whose 188 bytes it
// holds, and the scan ends there. Then the file's last
// chunk is read once for the clock of its packets (span, which notes the
// scanned packets too and starts afresh with each scan). Except after
// NoPacketSync, readPosition is dataStart and file is good. A second scan
// goes on filling the same catalogue.
ScanResult ScanFile(InputFile& file, CatalogueScan& catalogue, RecordingSpan& span, int32_t& dataStart,
                    int32_t& packetExtra, int64_t& readPosition);

}  // namespace kelvane
