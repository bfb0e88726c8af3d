// The format analysis, and ReadPesPayload as the PES assembler reads each
// packet: the first byte picks the stream type of the analysed stream and
// the second where it sits in the catalogue (inside or outside the video
// analysers' 20 x 50 state table); the rest is cut into 188-byte packets,
// laid back to back in one buffer and analysed in order, so the gathered
// video payloads carry over from packet to packet.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "esinfo/stream_analysis.h"
#include "fuzz_input.h"
#include "ts/pes_header.h"

namespace {

struct StreamSetup {
    uint16_t streamType;
    uint16_t impliedStreamType;
};

constexpr StreamSetup kStreamSetups[] = {
    {0x01, 0}, {0x02, 0}, {0x1B, 0}, {0x03, 0}, {0x04, 0}, {0x81, 0}, {0x06, 0x81}, {0x11, 0}, {0x06, 0},
};

struct Placement {
    int32_t programIndex;
    int32_t streamIndex;
};

constexpr Placement kPlacements[] = {{0, 0}, {19, 49}, {20, 0}, {0, 50}, {1, 3}};

constexpr int32_t kPacketSize = 188;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelvane::fuzz::FuzzInput input(data, size);
    const StreamSetup setup = kStreamSetups[input.Byte() % std::size(kStreamSetups)];
    const Placement place = kPlacements[input.Byte() % std::size(kPlacements)];
    const size_t consumed = 2;
    if (size <= consumed) return 0;

    auto analysis = std::make_unique<kelvane::StreamAnalysis>();
    const kelvane::AnalysedStream stream{place.programIndex, place.streamIndex, setup.streamType,
                                         setup.impliedStreamType};
    kelvane::StreamFindings found;

    // Whole packets only, in a buffer of exactly their size; a last partial
    // packet is padded with stuffing bytes.
    const size_t body = size - consumed;
    const size_t packets = (body + kPacketSize - 1) / kPacketSize;
    std::vector<uint8_t> buffer(packets * kPacketSize, 0xFF);
    std::memcpy(buffer.data(), data + consumed, body);
    for (size_t i = 0; i < packets; ++i) {
        analysis->TakePacket(buffer.data() + i * kPacketSize, stream, found);
        // The same packet as the PES assembler reads it.
        const kelvane::PesPayload payload = kelvane::ReadPesPayload(buffer.data() + i * kPacketSize);
        if (payload.payloadOffset < 0 || payload.payloadOffset > kPacketSize) __builtin_trap();
    }
    return 0;
}
