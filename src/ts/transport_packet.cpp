#include "ts/transport_packet.h"

namespace kelvane {

TransportPayload ReadTransportPayload(const uint8_t* packet) {
    ByteReader r = PacketBytes(packet);
    TransportPayload payload;
    const uint8_t control = (r.U8(3) >> 4) & 0x3u;
    payload.present = (control & 0x1u) != 0;
    payload.unitStart = PayloadUnitStart(packet);
    const int32_t start = (control & 0x2u) != 0 ? 5 + r.U8(4) : 4;
    // An adaptation field reaching past the packet leaves an empty payload.
    payload.start = start > kTransportPacketSize ? kTransportPacketSize : start;
    return payload;
}

}  // namespace kelvane
