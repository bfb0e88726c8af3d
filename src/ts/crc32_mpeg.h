// CRC_32 of ISO/IEC 13818-1 Annex A, which ends every long-form PSI
// section: polynomial 0x04C11DB7, initial value 0xFFFFFFFF, no reflection,
// no final xor. Over a whole section, CRC_32 field included, it gives 0.
#pragma once

#include <cstdint>

namespace kelvane {

uint32_t Crc32Mpeg(const uint8_t* data, int32_t length);

}  // namespace kelvane
