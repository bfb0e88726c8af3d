#include "tsfile/scan_driver.h"

#include <memory>

#include "catalog/program_catalog.h"
#include "platform/input_file.h"
#include "ts/transport_packet.h"
#include "tsfile/file_tail.h"
#include "tsfile/packet_probe.h"

namespace kelvane {

namespace {

constexpr int32_t kChunkBufferSize = 188000;
constexpr int32_t kReadLimit = 80000000;

}  // namespace

ScanResult ScanFile(InputFile& file, ProgramCatalog& catalog, int32_t& dataStart, int32_t& packetExtra,
                    int64_t& readPosition) {
    // Every scan probes from the start of the file, whatever read last; a
    // failed stream does not seek and the probe then fails.
    file.Seek(0, InputFile::SeekFrom::Begin);
    catalog.span.Restart();
    int32_t foundStart = 0;
    int32_t foundExtra = 0;
    if (!ProbePacketSize(file, foundStart, foundExtra)) return ScanResult::NoPacketSync;
    dataStart = foundStart;
    packetExtra = foundExtra;

    const int32_t packetSize = kTransportPacketSize + packetExtra;
    const int32_t chunkSize = kChunkBufferSize - kChunkBufferSize % packetSize;
    // The probe has already seen a run of sync bytes at this spacing; the
    // catalogue's own guess from the first packet's trailing bytes could be
    // misled by a 0x47 among them (arrival time stamps, Reed-Solomon parity).
    if (catalog.firstChunkPending) catalog.packetSize = packetSize;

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
        // A chunk that the file ended inside is scanned for the whole
        // packets it holds; the scan then ends.
        const int32_t wholeLength = static_cast<int32_t>(delivered - delivered % packetSize);
        if (wholeLength > 0) {
            catalog.ScanChunk(chunk.get(), wholeLength);
            scanned = true;
            if (catalog.scanDone) {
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
    if (scanned) NoteFileTail(file, dataStart, packetSize, scannedEnd, chunk.get(), kChunkBufferSize, catalog.span);
    readPosition = dataStart;
    file.ClearState();
    return result;
}

}  // namespace kelvane
