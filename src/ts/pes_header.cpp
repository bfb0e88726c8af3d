#include "ts/pes_header.h"

#include "bytes/byte_reader.h"

namespace kelvane {

namespace {

constexpr int32_t kPesFixedHeaderSize = 9;
constexpr int32_t kPtsFieldSize = 5;
constexpr uint8_t kMaxHeaderDataLength = 178;
// PES_packet_length counts the three bytes of flags and header length.
constexpr int32_t kHeaderBytesCounted = 3;

// stream_id values whose PES packets carry no optional PES header.
bool HasNoOptionalHeader(uint8_t streamId) {
    switch (streamId) {
    case 0xBC:
    case 0xBE:
    case 0xBF:
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF8:
    case 0xFF: return true;
    default: return false;
    }
}

uint64_t ReadPts(ByteReader& r, int32_t at) {
    return (uint64_t{r.U8(at) & 0x0Eu} << 29) | (uint64_t{r.U8(at + 1)} << 22) |
           (uint64_t{r.U8(at + 2) & 0xFEu} << 14) | (uint64_t{r.U8(at + 3)} << 7) | (uint64_t{r.U8(at + 4)} >> 1);
}

}  // namespace

PesStart ReadPesStart(const uint8_t* packet, int32_t payloadStart) {
    PesStart fields;
    ByteReader s = ByteReader(packet, kTransportPacketSize).Sub(payloadStart, kTransportPacketSize);
    if (!s.Holds(0, 3) || s.U8(0) != 0 || s.U8(1) != 0 || s.U8(2) != 1) return fields;
    fields.kind = PesHeaderKind::Rejected;
    fields.streamId = s.U8(3);
    // A fixed PES header cut by the packet end is not taken.
    if (!s.Holds(0, kPesFixedHeaderSize) || HasNoOptionalHeader(fields.streamId)) return fields;
    fields.headerDataLength = s.U8(8);
    if (fields.headerDataLength > kMaxHeaderDataLength) return fields;
    fields.kind = PesHeaderKind::Accepted;
    fields.pesPacketLength = s.U16(4);
    fields.ptsDtsFlags = static_cast<uint8_t>(s.U8(7) >> 6);
    // A PTS whose five bytes would lie past the packet end is not read.
    fields.ptsPresent = (fields.ptsDtsFlags & 0x2u) != 0 && s.Holds(kPesFixedHeaderSize, kPtsFieldSize);
    if (fields.ptsPresent) fields.pts = ReadPts(s, kPesFixedHeaderSize);
    const int32_t start = payloadStart + kPesFixedHeaderSize + fields.headerDataLength;
    // A PES header reaching past the packet leaves an empty payload.
    fields.payloadStart = start > kTransportPacketSize ? kTransportPacketSize : start;
    return fields;
}

PesPayload ReadPesPayload(const uint8_t* packet) {
    PesPayload result;
    const TransportPayload payload = ReadTransportPayload(packet);
    if (!payload.present) return result;
    PesStart pes;
    if (payload.unitStart) pes = ReadPesStart(packet, payload.start);
    if (pes.kind == PesHeaderKind::NotPes) {
        result.taken = true;
        result.payloadOffset = payload.start;
        return result;
    }
    result.pesStart = true;
    if (pes.kind == PesHeaderKind::Rejected) return result;
    result.taken = true;
    result.payloadOffset = pes.payloadStart;
    // A PES_packet_length shorter than the header it counts is taken
    // modulo 2^16.
    result.dataLength = pes.pesPacketLength == 0
                            ? 0
                            : static_cast<uint16_t>(pes.pesPacketLength - kHeaderBytesCounted - pes.headerDataLength);
    result.ptsPresent = pes.ptsPresent;
    result.pts = pes.pts;
    return result;
}

}  // namespace kelvane
