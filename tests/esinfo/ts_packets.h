// Hand-built transport packets and PES headers for the esinfo tests.
#pragma once

#include <cstdint>
#include <vector>

#include "support/ts_writer.h"

namespace kelvane::test {

struct PacketSpec {
    bool unitStart = true;
    uint8_t adaptationControl = 1;  // '01' payload only
    int adaptationLength = -1;      // adaptation_field_length; -1 for none
    std::vector<uint8_t> payload;   // copied after the header, padded with 0xFF
};

// One packet of PID 0x0100 with continuity_counter 0 (SinglePacket).
inline std::vector<uint8_t> MakePacket(const PacketSpec& shape) {
    return SinglePacket({0x0100, shape.unitStart, shape.adaptationControl, 0, shape.adaptationLength, shape.payload});
}

struct PesSpec {
    uint8_t streamId = 0xE0;
    uint16_t packetLength = 0;
    uint8_t ptsDtsFlags = 0;  // 2 bits
    uint64_t pts = 0;
    int headerDataLength = -1;  // -1: 5 with a PTS, else 0
};

inline std::vector<uint8_t> MakePesHeader(const PesSpec& shape) {
    int length = shape.headerDataLength >= 0 ? shape.headerDataLength : (shape.ptsDtsFlags & 2) ? 5 : 0;
    std::vector<uint8_t> h = {0x00,
                              0x00,
                              0x01,
                              shape.streamId,
                              static_cast<uint8_t>(shape.packetLength >> 8),
                              static_cast<uint8_t>(shape.packetLength),
                              0x80,
                              static_cast<uint8_t>(shape.ptsDtsFlags << 6),
                              static_cast<uint8_t>(length)};
    if (shape.ptsDtsFlags & 2) Append(h, TimeStampField(2, shape.pts));
    while (static_cast<int>(h.size()) < 9 + length) h.push_back(0xFF);
    return h;
}

}  // namespace kelvane::test
