// Finding where transport packets start and how long they are.
#pragma once

#include <cstdint>

namespace kelvane {

class InputFile;

// Probes file for a run of sync bytes of 188-, 192-, 204- or 208-byte
// packets starting within the first 188 bytes. Every probe starts at offset
// 0, so a repeated scan finds the same packets. On success sets dataStart
// (0 to 187) and packetExtra (0, 4, 16 or 20), leaves file at dataStart
// with a good state and returns true. On failure both are left alone.
bool ProbePacketSize(InputFile& file, int32_t& dataStart, int32_t& packetExtra);

}  // namespace kelvane
