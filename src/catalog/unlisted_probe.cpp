#include "catalog/unlisted_probe.h"

#include "bytes/byte_reader.h"
#include "catalog/program_catalog.h"
#include "ts/pes_header.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr uint8_t kPrivateStream1 = 0xBD;
constexpr uint8_t kDvbSubtitleData = 0x20;
constexpr uint8_t kSubtitleStreamId = 0x00;
constexpr uint8_t kFirstTeletextData = 0x10;
constexpr uint8_t kLastTeletextData = 0x1F;
constexpr uint8_t kSegmentSync = 0x0F;
constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kSdtPid = 0x0011;
constexpr uint16_t kNullPid = 0x1FFF;

bool ListedByPmt(const ProgramCatalog& catalog, uint16_t pid) {
    for (const ProgramEntry& program : catalog.Programs()) {
        for (const StreamEntry& stream : program.streams) {
            if (stream.pid == pid) return true;
        }
    }
    return false;
}

// The PES data bytes of a private_stream_1 PES start inside the packet;
// an empty view for any other packet.
ByteReader PrivatePesData(const uint8_t* packet) {
    const TransportPayload payload = ReadTransportPayload(packet);
    if (!payload.present || !payload.unitStart) return {};
    const PesStart pes = ReadPesStart(packet, payload.start);
    if (pes.kind != PesHeaderKind::Accepted || pes.streamId != kPrivateStream1) return {};
    return ByteReader(packet + pes.payloadStart, kTransportPacketSize - pes.payloadStart);
}

// page_id of the first subtitling segment, when the packet holds its header.
void TakePageId(UnlistedStream& stream, ByteReader data) {
    if (stream.kind != UnlistedKind::DvbSubtitles || stream.pageIdFound) return;
    if (data.U8(2) != kSegmentSync) return;
    const uint16_t pageId = data.U16(4);
    if (!data.Good()) return;
    stream.pageId = pageId;
    stream.pageIdFound = true;
}

}  // namespace

void UnlistedProbe::TakePacket(const uint8_t* packet, uint16_t pid, const ProgramCatalog& catalog) {
    if (!PayloadUnitStart(packet) || pid == kPatPid || pid == kSdtPid || pid == kNullPid) return;
    ByteReader data = PrivatePesData(packet);
    if (data.Size() == 0) return;
    for (int32_t i = 0; i < count_; ++i) {
        if (streams_[i].pid == pid) {
            ++streams_[i].pesPackets;
            TakePageId(streams_[i], data);
            return;
        }
    }
    if (count_ == kMaxPids) return;
    const uint8_t dataIdentifier = data.U8(0);
    const uint8_t second = data.U8(1);
    UnlistedStream stream;
    if (dataIdentifier == kDvbSubtitleData && second == kSubtitleStreamId && data.Good()) {
        stream.kind = UnlistedKind::DvbSubtitles;
    } else if (dataIdentifier >= kFirstTeletextData && dataIdentifier <= kLastTeletextData) {
        stream.kind = UnlistedKind::Teletext;
    } else {
        return;
    }
    if (ListedByPmt(catalog, pid)) return;
    stream.pid = pid;
    stream.dataIdentifier = dataIdentifier;
    stream.pesPackets = 1;
    TakePageId(stream, data);
    streams_[count_++] = stream;
}

int32_t UnlistedProbe::Count(const ProgramCatalog& catalog) const {
    int32_t count = 0;
    for (int32_t i = 0; i < count_; ++i) {
        if (!ListedByPmt(catalog, streams_[i].pid)) ++count;
    }
    return count;
}

const UnlistedStream* UnlistedProbe::At(int32_t index, const ProgramCatalog& catalog) const {
    if (index < 0) return nullptr;
    for (int32_t i = 0; i < count_; ++i) {
        if (ListedByPmt(catalog, streams_[i].pid)) continue;
        if (index-- == 0) return &streams_[i];
    }
    return nullptr;
}

const UnlistedStream* UnlistedProbe::Find(uint16_t pid) const {
    for (int32_t i = 0; i < count_; ++i) {
        if (streams_[i].pid == pid) return &streams_[i];
    }
    return nullptr;
}

}  // namespace kelvane
