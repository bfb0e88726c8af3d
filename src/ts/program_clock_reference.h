// The program_clock_reference of a transport packet's adaptation field
// (ISO/IEC 13818-1 2.4.3.4 and 2.4.3.5).
#pragma once

#include <cstdint>

#include "ts/transport_packet.h"

namespace kelvane {

// Takes the 33-bit program_clock_reference_base (90 kHz) of the 188 bytes at
// packet[0] into base; false when the packet carries no PCR (no adaptation
// field, PCR_flag 0, or an adaptation field too short to hold one).
inline bool ReadPcrBase(const uint8_t* packet, uint64_t& base) {
    ByteReader r = PacketBytes(packet);
    const bool adaptation = (r.U8(3) & 0x20u) != 0;
    if (!adaptation || r.U8(4) < 7 || (r.U8(5) & 0x10u) == 0) return false;
    base = (uint64_t{r.U8(6)} << 25) | (uint64_t{r.U8(7)} << 17) | (uint64_t{r.U8(8)} << 9) | (uint64_t{r.U8(9)} << 1) |
           (uint64_t{r.U8(10)} >> 7);
    return true;
}

}  // namespace kelvane
