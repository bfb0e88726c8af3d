#include "tsfile/file_tail.h"

#include <algorithm>

#include "platform/input_file.h"
#include "ts/recording_span.h"
#include "ts/transport_packet.h"

namespace kelvane {

void NoteFileTail(InputFile& file, int64_t dataStart, int32_t packetSize, int64_t scannedEnd, uint8_t* buffer,
                  int32_t capacity, RecordingSpan& span) {
    file.ClearState();
    if (!file.Seek(0, InputFile::SeekFrom::End)) return;
    const int64_t fileEnd = file.Tell();
    if (fileEnd - dataStart < kTransportPacketSize || packetSize < kTransportPacketSize || capacity < packetSize)
        return;
    // The last packet is the last whose 188 bytes the file holds: 192-byte
    // packets have no prefix after it, and a cut file may end inside the
    // bytes after a 204- or 208-byte packet.
    const int64_t lastStart = dataStart + (fileEnd - dataStart - kTransportPacketSize) / packetSize * packetSize;
    const int64_t packetsEnd = std::min(fileEnd, lastStart + packetSize);
    const int64_t chunk = capacity - capacity % packetSize;
    int64_t start = lastStart + packetSize - chunk;
    if (start < scannedEnd) start = scannedEnd;
    if (start < dataStart) start = dataStart;
    if (start >= packetsEnd) return;
    const int64_t length = packetsEnd - start;
    file.SeekAndRead(start, buffer, length);
    if (!file.Good()) return;
    const int32_t bytes = static_cast<int32_t>(length);
    // A packet starts at a sync byte that the next packet's sync byte
    // follows at packetSize (the last packet needs only its own).
    for (int32_t at = 0; bytes - at >= kTransportPacketSize;) {
        const bool next = at + packetSize >= bytes || buffer[at + packetSize] == kSyncByte;
        if (buffer[at] == kSyncByte && next) {
            span.NotePacket(buffer + at);
            at += packetSize;
        } else {
            ++at;
        }
    }
}

}  // namespace kelvane
