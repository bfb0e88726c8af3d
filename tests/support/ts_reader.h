// Test-side reader of MPEG transport stream files (ISO/IEC 13818-1) with
// 188-, 192-, 204- or 208-byte packets: cuts the PES packets of one PID out
// of a file, for feeding real streams to the decoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::test {

struct PesPacketData {
    bool hasPts;
    int64_t pts;                // 33-bit PTS, 0 without one
    std::vector<uint8_t> data;  // PES packet data bytes, after the PES header
};

// Where the packets of a byte image start and how long they are; size 0 if
// no packet size fits.
struct PacketLayout {
    int32_t firstSync;
    int32_t size;
};
PacketLayout FindPacketLayout(const std::vector<uint8_t>& image);

// The whole file's bytes; empty if it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// The PES packets of pid in file order. A PES packet begins with a payload
// unit start and ends at the next one or at the end of the file; packets
// whose header is malformed are left out.
std::vector<PesPacketData> ReadPesPackets(const std::vector<uint8_t>& image, uint16_t pid);

}  // namespace kelvane::test
