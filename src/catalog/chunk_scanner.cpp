// The catalogue's walk over one scan chunk: first-chunk alignment, the scan
// limits, and the routing of packets by PID (ISO/IEC 13818-1 2.4.4: PAT on
// PID 0, PMTs on the PIDs the PAT names; EN 300 468: SDT on PID 0x11).
#include "catalog/program_catalog.h"
#include "platform/tick_count.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kSdtPid = 0x0011;
constexpr int32_t kMaxExtraBytes = 20;
constexpr uint32_t kTimeLimitMs = 2500;
constexpr int64_t kByteLimit = 25000000;

int32_t FindSync(const uint8_t* chunk, int32_t length, int32_t within) {
    for (int32_t i = 0; i < within && i < length; ++i) {
        if (chunk[i] == kSyncByte) return i;
    }
    return -1;
}

// Bytes after a 188-byte packet up to the next sync byte, at most 20, and
// only those inside the chunk.
int32_t CountExtraBytes(const uint8_t* chunk, int32_t length, int32_t from) {
    int32_t count = 0;
    while (count < kMaxExtraBytes && from + count < length && chunk[from + count] != kSyncByte) ++count;
    return count;
}

}  // namespace

void ProgramCatalog::RoutePacket(const uint8_t* chunk, int32_t packetOffset) {
    const uint8_t* packet = chunk + packetOffset;
    const uint16_t pid = PacketPid(packet);
    unlisted.TakePacket(packet, pid, *this);
    span.NotePacket(packet);
    if (pid == kSdtPid && !psi.SdtComplete()) psi.FeedSdt(packet);
    if (!psi.PatComplete()) {
        if (pid == kPatPid) psi.FeedPat(packet);
        return;
    }
    if (!psi.PmtsComplete() && psi.IsPendingPmtPid(pid)) psi.FeedPmt(packet);

    bool pending = false;
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<StreamEntry>& streams = programs[p].streams;
        for (size_t s = 0; s < streams.size(); ++s) {
            StreamEntry& stream = streams[s];
            if (!stream.selectedForAnalysis || stream.found.detailsComplete) continue;
            pending = true;
            if (stream.pid == pid) {
                const AnalysedStream declared{static_cast<int32_t>(p), static_cast<int32_t>(s), stream.streamType,
                                              stream.impliedStreamType};
                analysis.TakePacket(packet, declared, stream.found);
            }
        }
    }
    if (psi.PmtsComplete() && !pending) analysisFinished = true;
}

void ProgramCatalog::ScanChunk(const uint8_t* chunk, int32_t length) {
    if (stopAtNextChunk) {
        scanDone = true;
        return;
    }
    if (chunk == nullptr || length <= 0) return;
    int32_t syncOffset = 0;
    if (firstChunkPending) {
        scanStartTick = GetTickCountMs();
        syncOffset = FindSync(chunk, length, packetSize);
        // Without any sync byte there is no starting point: the scan ends, in either mode.
        if (syncOffset < 0) {
            scanDone = true;
            return;
        }
        if (syncOffset != 0) {
            if (scanMode != ScanLenient) {
                scanDone = true;
                return;
            }
            stopAtNextChunk = true;
        }
        packetSize += CountExtraBytes(chunk, length, packetSize + syncOffset);
        if (length % packetSize != 0) {
            if (scanMode != ScanLenient) {
                scanDone = true;
                return;
            }
            stopAtNextChunk = true;
        }
        firstChunkPending = false;
    }
    if (scanMode == ScanLimited) {
        if (limitKind == LimitByTime && static_cast<uint32_t>(GetTickCountMs() - scanStartTick) > kTimeLimitMs) {
            scanDone = true;
            return;
        }
        if (limitKind == LimitByBytes) {
            chunkCount += 1;
            const int64_t counted = int64_t{chunkLength} * chunkCount;
            if (counted > kByteLimit || counted > byteLimit) {
                scanDone = true;
                return;
            }
        }
    }
    psi.BeginChunk();
    // A partial packet at the end of the chunk is not examined.
    for (int32_t offset = syncOffset; length - offset >= kTransportPacketSize; offset += packetSize) {
        RoutePacket(chunk, offset);
    }
    if (!scanDone && psi.PatComplete() && psi.PmtsComplete() && analysisFinished) scanDone = true;
}

}  // namespace kelvane
