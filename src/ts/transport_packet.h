// The transport stream packet (ISO/IEC 13818-1 2.4.3.2): 188 bytes from the
// sync byte, the header fields the library reads, and where the payload
// begins behind an adaptation field (2.4.3.4). The fields are read through
// the byte reader over the packet's 188 bytes; their offsets are constants
// inside it, so the compiler drops the bounds checks.
#pragma once

#include <cstdint>

#include "bytes/byte_reader.h"

namespace kelvane {

constexpr int32_t kTransportPacketSize = 188;
constexpr uint8_t kSyncByte = 0x47;

// The 188 bytes of the packet at packet[0].
inline ByteReader PacketBytes(const uint8_t* packet) { return ByteReader(packet, kTransportPacketSize); }

// PID of the packet at packet[0].
inline uint16_t PacketPid(const uint8_t* packet) { return PacketBytes(packet).U16(1) & 0x1FFFu; }

// payload_unit_start_indicator of the packet at packet[0].
inline bool PayloadUnitStart(const uint8_t* packet) { return (PacketBytes(packet).U8(1) & 0x40u) != 0; }

// continuity_counter of the packet at packet[0].
inline uint8_t ContinuityCounter(const uint8_t* packet) {
    return static_cast<uint8_t>(PacketBytes(packet).U8(3) & 0x0F);
}

// discontinuity_indicator of the adaptation field of the packet at packet[0];
// false without an adaptation field or with an empty one.
inline bool DiscontinuityIndicator(const uint8_t* packet) {
    ByteReader r = PacketBytes(packet);
    const bool adaptation = (r.U8(3) & 0x20u) != 0;
    return adaptation && r.U8(4) > 0 && (r.U8(5) & 0x80u) != 0;
}

// Where the payload of the packet at packet[0] begins, and whether it has one.
struct TransportPayload {
    bool present = false;    // adaptation_field_control '01' or '11'
    bool unitStart = false;  // payload_unit_start_indicator
    int32_t start = 0;       // offset in the packet, at most 188 (empty payload)
};

// Reads the header and the adaptation field's length of the 188 bytes at packet[0].
TransportPayload ReadTransportPayload(const uint8_t* packet);

}  // namespace kelvane
