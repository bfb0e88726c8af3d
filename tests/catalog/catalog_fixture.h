// Helpers of the catalogue tests: a catalogue and its scan as the extractor
// holds them, and ways to feed them transport packets built with the test
// writer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/catalogue_scan.h"
#include "catalog/program_catalog.h"
#include "support/ts_writer.h"

namespace kelvane::test {

// A catalogue with the scan that fills it, as the extractor object holds
// them, read through the catalogue's and the scan's own accessors.
class ScannedCatalogue {
public:
    const std::vector<PatEntry>& PatEntries() const { return catalog.PatEntries(); }
    const std::vector<ProgramEntry>& Programs() const { return catalog.Programs(); }
    const std::vector<ServiceEntry>& Services() const { return catalog.Services(); }
    const StreamEntry& Stream(int32_t program, int32_t stream) const { return catalog.Stream(program, stream); }
    PsiCollector& Psi() { return scan.Psi(); }
    const UnlistedProbe& Unlisted() const { return scan.Unlisted(); }
    bool Complete() const { return scan.Complete(); }

    // The 188-byte packets of chunk[0, length) as one chunk of the scan; a
    // partial packet at the end is not examined.
    void ScanChunk(const uint8_t* chunk, int32_t length) {
        scan.BeginChunk();
        for (int32_t at = 0; length - at >= 188; at += 188) scan.TakePacket(chunk + at);
    }

    ProgramCatalog catalog;
    CatalogueScan scan{catalog};
};

inline std::unique_ptr<ScannedCatalogue> ExtractorCatalog() { return std::make_unique<ScannedCatalogue>(); }

// The writer's bytes as one chunk.
inline void ScanAll(ScannedCatalogue& catalog, const TsWriter& ts) {
    catalog.ScanChunk(ts.bytes().data(), static_cast<int32_t>(ts.bytes().size()));
}

// The PSI tables the collector reads, by the PID kind they come on.
enum class SectionKind { Pat, Pmt, Sdt };

// Feeds the 188-byte packet at packet[0] to the collector's filter of kind.
inline void Assemble(ScannedCatalogue& catalog, SectionKind kind, const uint8_t* packet) {
    switch (kind) {
    case SectionKind::Pat: catalog.Psi().FeedPat(packet); break;
    case SectionKind::Pmt: catalog.Psi().FeedPmt(packet); break;
    case SectionKind::Sdt: catalog.Psi().FeedSdt(packet); break;
    }
}

// Feeds each 188-byte packet of ts to one table kind's filter, each from a
// buffer of exactly 188 bytes so that a read past the packet is caught. The
// writer's packets do not follow those fed before.
inline void AssembleAll(ScannedCatalogue& catalog, SectionKind kind, const TsWriter& ts) {
    catalog.Psi().BeginChunk();
    const std::vector<uint8_t>& bytes = ts.bytes();
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
        std::vector<uint8_t> packet(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 188));
        Assemble(catalog, kind, packet.data());
    }
}

// One 188-byte packet: header with pid, payload_unit_start_indicator and
// continuity_counter, adaptation_field_control 01, payload, 0xFF after it.
inline Bytes PsiPacket(uint16_t pid, bool unitStart, const Bytes& payload, uint8_t continuity = 0) {
    return SinglePacket({pid, unitStart, 1, continuity, -1, payload});
}

inline Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

}  // namespace kelvane::test
