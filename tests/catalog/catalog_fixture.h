// Helpers of the catalogue tests: a catalogue set up as the extractor sets
// it up, and ways to feed it transport packets built with the test writer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/program_catalog.h"
#include "support/ts_writer.h"

namespace kelvane::test {

inline std::unique_ptr<ProgramCatalog> ExtractorCatalog() {
    auto catalog = std::make_unique<ProgramCatalog>();
    catalog->scanMode = ScanLenient;
    catalog->limitKind = LimitByBytes;
    return catalog;
}

// The writer's bytes as one chunk.
inline void ScanAll(ProgramCatalog& catalog, const TsWriter& ts) {
    catalog.ScanChunk(ts.bytes().data(), static_cast<int32_t>(ts.bytes().size()));
}

// The PSI tables the collector reads, by the PID kind they come on.
enum class SectionKind { Pat, Pmt, Sdt };

// Feeds the 188-byte packet at packet[0] to the collector's filter of kind.
inline void Assemble(ProgramCatalog& catalog, SectionKind kind, const uint8_t* packet) {
    switch (kind) {
    case SectionKind::Pat: catalog.psi.FeedPat(packet); break;
    case SectionKind::Pmt: catalog.psi.FeedPmt(packet); break;
    case SectionKind::Sdt: catalog.psi.FeedSdt(packet); break;
    }
}

// Feeds each 188-byte packet of ts to one table kind's filter, each from a
// buffer of exactly 188 bytes so that a read past the packet is caught. The
// writer's packets do not follow those fed before.
inline void AssembleAll(ProgramCatalog& catalog, SectionKind kind, const TsWriter& ts) {
    catalog.psi.BeginChunk();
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
