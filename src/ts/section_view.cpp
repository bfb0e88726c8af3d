#include "ts/section_view.h"

namespace kelvane {

namespace {

// table_id to last_section_number, and CRC_32.
constexpr int32_t kShortestLongSection = 8 + 4;

}  // namespace

bool ReadSectionView(const uint8_t* bytes, int32_t length, SectionView& section) {
    if (bytes == nullptr || length < kShortestLongSection) return false;
    ByteReader header(bytes, length);
    if ((header.U8(1) & 0x80u) == 0) return false;
    section.tableId = header.U8(0);
    section.tableIdExtension = header.U16(3);
    section.versionNumber = static_cast<uint8_t>((header.U8(5) >> 1) & 0x1F);
    section.currentNext = (header.U8(5) & 0x01u) != 0;
    section.sectionNumber = header.U8(6);
    section.lastSectionNumber = header.U8(7);
    section.bytes = bytes;
    section.length = length;
    return true;
}

}  // namespace kelvane
