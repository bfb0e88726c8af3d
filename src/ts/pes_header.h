// The start of a PES packet (ISO/IEC 13818-1 2.4.3.6, 2.4.3.7) in the payload
// of one 188-byte transport packet: the PES header fields the library reads,
// and what a packet of a PES stream brings to the reassembly of its PES
// packets.
#pragma once

#include <cstdint>

#include "ts/transport_packet.h"

namespace kelvane {

enum class PesHeaderKind : uint8_t {
    NotPes,    // the payload does not begin with 00 00 01
    Rejected,  // a PES start whose header is not taken
    Accepted,
};

struct PesStart {
    PesHeaderKind kind = PesHeaderKind::NotPes;
    uint8_t streamId = 0;          // stream_id; set unless kind is NotPes
    uint8_t ptsDtsFlags = 0;       // PTS_DTS_flags, 2 bits; set when kind is Accepted
    uint8_t headerDataLength = 0;  // PES_header_data_length
    uint16_t pesPacketLength = 0;  // PES_packet_length
    bool ptsPresent = false;       // PTS flagged and its five bytes inside the packet
    uint64_t pts = 0;              // 33 bits, 90 kHz
    int32_t payloadStart = 0;      // offset in the packet of the PES payload, at most 188
};

// Reads the PES header that may begin at packet[payloadStart]; only the
// packet's 188 bytes are read.
PesStart ReadPesStart(const uint8_t* packet, int32_t payloadStart);

// What a transport packet of a PES stream carries for reassembly.
struct PesPayload {
    // false: no payload (adaptation_field_control '00' or '10'), or a PES
    // start whose header is not taken; the packet brings nothing.
    bool taken = false;
    bool pesStart = false;      // a PES packet starts in this packet (taken or not)
    int32_t payloadOffset = 0;  // first data byte in the packet, at most 188; 0 when not taken
    uint16_t dataLength = 0;    // announced PES packet data bytes (after the header); 0 = unbounded
    bool ptsPresent = false;    // pts was read from this packet's PES header
    uint64_t pts = 0;           // 33 bits, 90 kHz; 0 without one
};

// Reads the transport header, the adaptation field's length and a PES
// header that begins in the payload of the 188 bytes at packet[0].
PesPayload ReadPesPayload(const uint8_t* packet);

}  // namespace kelvane
