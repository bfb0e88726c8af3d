/*
 * Damages a stream image in memory. DamageStream works on its own copy, passes it to one helper
 * or, for Mixed, to all five in turn, and returns it. Counts, places and values are drawn from the
 * caller's generator, so the result depends on its state on entry and on the order of the draws.
 */
#include "robust/stream_damage.h"

#include <algorithm>
#include <cstring>

namespace kelvane::test {

namespace {

// Draws from 0 to bound - 1. A bound of 0 gives 0 without a draw, since bound - 1 would wrap to
// the largest size_t.
size_t Below(std::mt19937& random, size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random);
}

void Truncate(std::vector<uint8_t>& image, std::mt19937& random) { image.resize(Below(random, image.size() + 1)); }

void FlipBits(std::vector<uint8_t>& image, std::mt19937& random) {
    const size_t flips = 1 + Below(random, 2000);
    for (size_t i = 0; i < flips && !image.empty(); ++i) {
        image[Below(random, image.size())] ^= static_cast<uint8_t>(1u << Below(random, 8));
    }
}

void FlipBytes(std::vector<uint8_t>& image, std::mt19937& random) {
    const size_t flips = 1 + Below(random, 2000);
    for (size_t i = 0; i < flips && !image.empty(); ++i) {
        image[Below(random, image.size())] = static_cast<uint8_t>(Below(random, 256));
    }
}

// Packets are counted from offset 0, so bytes after the last whole packet stay as they are.
// packetSize must not be 0.
void ZeroPackets(std::vector<uint8_t>& image, int packetSize, std::mt19937& random) {
    const size_t packets = image.size() / static_cast<size_t>(packetSize);
    const size_t count = 1 + Below(random, 500);
    for (size_t i = 0; i < count && packets > 0; ++i) {
        std::memset(image.data() + Below(random, packets) * static_cast<size_t>(packetSize), 0,
                    static_cast<size_t>(packetSize));
    }
}

// A run of packets repeated in place of the ones that follow it, as a
// receiver that stutters writes them.
void RepeatPackets(std::vector<uint8_t>& image, int packetSize, std::mt19937& random) {
    const size_t size = static_cast<size_t>(packetSize);
    const size_t packets = image.size() / size;
    const size_t count = 1 + Below(random, 200);
    for (size_t i = 0; i < count && packets > 1; ++i) {
        const size_t from = Below(random, packets - 1);
        // The run leaves at least one packet after it to overwrite. With 10 packets and from 5,
        // run is 1 to 4; a run of 4 writes at packet 9 and copies min(4, 1) = 1 packet.
        const size_t run = 1 + Below(random, std::min<size_t>(8, packets - 1 - from));
        std::memmove(image.data() + (from + run) * size, image.data() + from * size,
                     std::min(run, packets - from - run) * size);
    }
}

}  // namespace

const char* DamageName(Damage damage) {
    switch (damage) {
    case Damage::Truncate: return "Truncate";
    case Damage::FlipBits: return "FlipBits";
    case Damage::FlipBytes: return "FlipBytes";
    case Damage::ZeroPackets: return "ZeroPackets";
    case Damage::RepeatPackets: return "RepeatPackets";
    case Damage::Mixed: return "Mixed";
    }
    return "?";
}

std::vector<uint8_t> DamageStream(std::vector<uint8_t> image, int packetSize, Damage damage, std::mt19937& random) {
    switch (damage) {
    case Damage::Truncate: Truncate(image, random); break;
    case Damage::FlipBits: FlipBits(image, random); break;
    case Damage::FlipBytes: FlipBytes(image, random); break;
    case Damage::ZeroPackets: ZeroPackets(image, packetSize, random); break;
    case Damage::RepeatPackets: RepeatPackets(image, packetSize, random); break;
    case Damage::Mixed:
        // Truncation comes last: an image cut to nothing first would leave the other steps nothing
        // to damage.
        RepeatPackets(image, packetSize, random);
        ZeroPackets(image, packetSize, random);
        FlipBits(image, random);
        FlipBytes(image, random);
        Truncate(image, random);
        break;
    }
    return image;
}

}  // namespace kelvane::test
