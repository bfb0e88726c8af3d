// program_association_section (ISO/IEC 13818-1 2.4.4.3).
#include "catalog/catalog_limits.h"
#include "catalog/psi_tables.h"

namespace kelvane {

void ParsePat(const SectionView& pat, std::vector<PatEntry>& entries) {
    // The program loop: the section minus its 8-byte header and CRC_32.
    ByteReader section = pat.From(8);
    const int32_t loopLength = pat.length - 12;
    for (int32_t pos = 0; pos < loopLength && section.Holds(pos, 4) && entries.size() < kMaxPatEntries; pos += 4) {
        PatEntry entry;
        entry.programNumber = section.U16(pos);
        entry.pmtPid = static_cast<uint16_t>(section.U16(pos + 2) & 0x1FFF);
        entries.push_back(entry);
    }
}

}  // namespace kelvane
