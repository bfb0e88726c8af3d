#include "catalog/catalogue_scan.h"

#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kSdtPid = 0x0011;

}  // namespace

CatalogueScan::CatalogueScan(ProgramCatalog& catalog) : catalog_(catalog), psi_(catalog.records_) {}

void CatalogueScan::BeginChunk() {
    psi_.BeginChunk();
    unlistedPmts_.BeginChunk();
}

// The SDT is read whenever it comes; the PMTs and the elementary streams
// once the PAT is complete.
void CatalogueScan::TakePacket(const uint8_t* packet) {
    const uint16_t pid = PacketPid(packet);
    unlisted_.TakePacket(packet, pid, catalog_);
    unlistedPmts_.TakePacket(packet, pid, catalog_.records_);
    if (pid == kSdtPid && !psi_.SdtComplete()) psi_.FeedSdt(packet);
    if (!psi_.PatComplete()) {
        if (pid == kPatPid) psi_.FeedPat(packet);
        return;
    }
    if (!psi_.PmtsComplete() && psi_.IsPendingPmtPid(pid)) psi_.FeedPmt(packet);

    bool pending = false;
    std::vector<ProgramEntry>& programs = catalog_.records_.programs;
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<StreamEntry>& streams = programs[p].streams;
        for (size_t s = 0; s < streams.size(); ++s) {
            StreamEntry& stream = streams[s];
            if (!stream.selectedForAnalysis || stream.found.detailsComplete) continue;
            pending = true;
            if (stream.pid == pid) {
                const AnalysedStream declared{static_cast<int32_t>(p), static_cast<int32_t>(s), stream.streamType,
                                              stream.impliedStreamType};
                analysis_.TakePacket(packet, declared, stream.found);
            }
        }
    }
    if (psi_.PmtsComplete() && !pending) analysisFinished_ = true;
}

}  // namespace kelvane
