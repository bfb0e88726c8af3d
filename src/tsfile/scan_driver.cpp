#include "tsfile/scan_driver.h"

#include <memory>

#include "catalog/catalogue_scan.h"
#include "platform/input_file.h"
#include "ts/recording_span.h"
#include "ts/transport_packet.h"
#include "tsfile/file_tail.h"
#include "tsfile/packet_probe.h"

namespace kelvane {

namespace {

constexpr int32_t kChunkBufferSize = 188000;
constexpr int32_t kReadLimit = 80000000;

}  // namespace

void ScanChunk(CatalogueScan& catalogue, RecordingSpan& span, const uint8_t* chunk, int32_t length,
               int32_t packetSize) {
    catalogue.BeginChunk();
    for (int32_t offset = 0; length - offset >= kTransportPacketSize; offset += packetSize) {
        const uint8_t* packet = chunk + offset;
        catalogue.TakePacket(packet);
        span.NotePacket(packet);
    }
}

ScanResult ScanFile(InputFile& file, CatalogueScan& catalogue, RecordingSpan& span, int32_t& dataStart,
                    int32_t& packetExtra, int64_t& readPosition) {
    // Every scan probes from the start of the file, whatever read last; a
    // failed stream does not seek and the probe then fails.
    file.Seek(0, InputFile::SeekFrom::Begin);
    span.Restart();
    int32_t foundStart = 0;
    int32_t foundExtra = 0;
    if (!ProbePacketSize(file, foundStart, foundExtra)) return ScanResult::NoPacketSync;
    dataStart = foundStart;
    packetExtra = foundExtra;

    const int32_t packetSize = kTransportPacketSize + packetExtra;
    const int32_t chunkSize = kChunkBufferSize - kChunkBufferSize % packetSize;
    std::unique_ptr<uint8_t[]> chunk(new uint8_t[kChunkBufferSize]);
    int64_t scannedEnd = dataStart;
    int32_t requested = 0;
    bool scanned = false;
    ScanResult result = ScanResult::NothingRead;
    while (true) {
        const int64_t delivered = file.Read(chunk.get(), chunkSize);
        requested += chunkSize;
        if (file.Good()) scannedEnd = file.Tell();
        // Every other chunk: skip the stretch of one chunk after each read.
        if (file.Good()) file.Seek(file.Tell() + chunkSize, InputFile::SeekFrom::Begin);
        // A chunk that the file ended inside is scanned for the packets it
        // holds whole, the last one too when its 188 bytes arrived without
        // the bytes that follow it (the next packet's prefix of 192-byte
        // packets, the end of a cut 204- or 208-byte packet); the scan then
        // ends.
        if (delivered >= kTransportPacketSize) {
            ScanChunk(catalogue, span, chunk.get(), static_cast<int32_t>(delivered), packetSize);
            scanned = true;
            if (catalogue.Complete()) {
                result = ScanResult::Complete;
                break;
            }
        }
        if (!file.Good() || requested > kReadLimit) {
            if (scanned) result = ScanResult::Incomplete;
            break;
        }
    }
    // The recording's end: one more chunk, the file's last, for its clock.
    if (scanned) NoteFileTail(file, dataStart, packetSize, scannedEnd, chunk.get(), kChunkBufferSize, span);
    readPosition = dataStart;
    file.ClearState();
    return result;
}

}  // namespace kelvane
