// ISO/IEC 13818-2 video headers built for the esinfo tests.
#pragma once

#include <cstdint>
#include <vector>

#include "esinfo/ts_packets.h"

namespace kelvane::test {

using Bytes = std::vector<uint8_t>;

inline Bytes SequenceHeader(int width, int height, int aspect, int frameRateCode, uint32_t bitRateValue) {
    return {0x00,
            0x00,
            0x01,
            0xB3,
            static_cast<uint8_t>(width >> 4),
            static_cast<uint8_t>(((width & 0xF) << 4) | (height >> 8)),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>((aspect << 4) | frameRateCode),
            static_cast<uint8_t>(bitRateValue >> 10),
            static_cast<uint8_t>(bitRateValue >> 2),
            static_cast<uint8_t>(((bitRateValue & 3) << 6) | 0x20),
            0x00};
}

struct Extension {
    int profile = 4, level = 8, hExt = 0, vExt = 0;
    uint32_t bitRateExt = 0;
    int marker = 1, frameRateN = 0, frameRateD = 0, id = 1;
};

inline Bytes SequenceExtension(const Extension& x) {
    return {0x00,
            0x00,
            0x01,
            0xB5,
            static_cast<uint8_t>((x.id << 4) | x.profile),
            static_cast<uint8_t>((x.level << 4) | 0x0A | (x.hExt >> 1)),
            static_cast<uint8_t>(((x.hExt & 1) << 7) | (x.vExt << 5) | (x.bitRateExt >> 7)),
            static_cast<uint8_t>(((x.bitRateExt & 0x7F) << 1) | x.marker),
            0x00,
            static_cast<uint8_t>((x.frameRateN << 5) | x.frameRateD)};
}

// A sequence header of 720x576 at 25 Hz with its Main@Main sequence extension.
inline Bytes MainSequence() { return Concat(SequenceHeader(720, 576, 3, 3, 15000), SequenceExtension({})); }

}  // namespace kelvane::test
