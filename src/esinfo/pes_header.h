// Transport packet header, adaptation field and PES header fields
// (ISO/IEC 13818-1 2.4.3.2, 2.4.3.4, 2.4.3.6) of one 188-byte packet.
#pragma once

#include <cstdint>

namespace kelvane {

constexpr int32_t kTransportPacketSize = 188;

// Where the payload of the packet at packet[0] begins, and whether it has one.
struct TransportPayload {
    bool present = false;        // adaptation_field_control '01' or '11'
    bool unitStart = false;      // payload_unit_start_indicator
    int32_t start = 0;           // offset in the packet, at most 188 (empty payload)
};

TransportPayload ReadTransportPayload(const uint8_t* packet);

enum class PesHeaderKind : uint8_t {
    NotPes,     // the payload does not begin with 00 00 01
    Rejected,   // a PES start whose header is not taken
    Accepted,
};

struct PesHeaderFields {
    PesHeaderKind kind = PesHeaderKind::NotPes;
    uint16_t pesPacketLength = 0;  // PES_packet_length
    uint8_t headerDataLength = 0;  // PES_header_data_length
    bool ptsPresent = false;
    uint64_t pts = 0;              // 33 bits, 90 kHz
    int32_t payloadStart = 0;      // offset in the packet of the PES payload, at most 188
};

// Reads the PES header that may begin at packet[payloadStart]; only the
// packet's 188 bytes are read.
PesHeaderFields ReadPesHeader(const uint8_t* packet, int32_t payloadStart);

}  // namespace kelvane
