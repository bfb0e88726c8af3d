// Parsers of the PSI tables the catalogue keeps, each reading one whole
// section handed on by a section filter and appending records:
// program_association_section and TS_program_map_section (ISO/IEC 13818-1
// 2.4.4.3, 2.4.4.8), service_description_section (EN 300 468 5.2.3).
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/catalog_records.h"
#include "ts/section_view.h"

namespace kelvane {

// The program loop entries, appended to entries (at most kMaxPatEntries in all).
void ParsePat(const SectionView& section, std::vector<PatEntry>& entries);

// The elementary streams of the section's loop, appended to streams.
void ParsePmt(const SectionView& section, std::vector<StreamEntry>& streams);

// The services that have a service_descriptor, appended to services (at
// most kMaxServices in all).
void ParseSdt(const SectionView& section, std::vector<ServiceEntry>& services);

// Descriptor entries of the PMT section bytes from start, length bytes, for
// stream; entries that would reach past the section are not taken.
void ParseTeletextDescriptor(ByteReader section, StreamEntry& stream, int32_t start, uint8_t length);
void ParseSubtitlingDescriptor(ByteReader section, StreamEntry& stream, int32_t start, uint8_t length);

// The service of one service_descriptor body (EN 300 468 6.2.33).
void AddService(ByteReader body, uint16_t serviceId, std::vector<ServiceEntry>& services);

}  // namespace kelvane
