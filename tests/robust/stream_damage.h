// Damage of the kinds real recordings and hostile files show, applied to a
// transport stream image with a seeded generator so every case repeats.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace kelvane::test {

enum class Damage {
    Truncate,       // cut at a random byte
    FlipBits,       // single bits inverted at random places
    FlipBytes,      // bytes replaced by random values
    ZeroPackets,    // whole packets overwritten with zeros
    RepeatPackets,  // packets copied over the ones after them
    Mixed,          // all of the above at once
};

const char* DamageName(Damage damage);

// image damaged as damage says; packetSize is the framing of image.
std::vector<uint8_t> DamageStream(std::vector<uint8_t> image, int packetSize, Damage damage, std::mt19937& random);

}  // namespace kelvane::test
