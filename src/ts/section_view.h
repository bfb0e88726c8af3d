// One whole long-form PSI section (ISO/IEC 13818-1 2.4.4.10, the syntax of
// program_association_section, TS_program_map_section and of the tables of
// EN 300 468 5.2): the header fields every such section carries, and its
// bytes from table_id up to and including CRC_32.
#pragma once

#include <cstdint>

#include "bytes/byte_reader.h"

namespace kelvane {

struct SectionView {
    uint8_t tableId = 0;
    uint16_t tableIdExtension = 0;  // transport_stream_id, program_number, ...
    uint8_t versionNumber = 0;
    bool currentNext = false;  // current_next_indicator
    uint8_t sectionNumber = 0;
    uint8_t lastSectionNumber = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;  // section_length + 3

    // The section's bytes from offset on, CRC_32 included.
    ByteReader From(int32_t offset) const { return ByteReader(bytes, length).Sub(offset, length - offset); }
};

// Reads the header of the long-form section in bytes[0, length); length is
// section_length + 3. False for a section too short for the header and
// CRC_32, or whose section_syntax_indicator is 0.
bool ReadSectionView(const uint8_t* bytes, int32_t length, SectionView& section);

}  // namespace kelvane
