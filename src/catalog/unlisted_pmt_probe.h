// The programs whose TS_program_map_section (ISO/IEC 13818-1 2.4.4.8) comes
// on a PID that the PAT does not name: recordings cut or remultiplexed by
// other tools often keep such a PMT while their PAT lists other programs or
// is lost. A section filter is set only on a PID whose packet starts a
// section with table_id 0x02; good sections (CRC_32 checked by the filter)
// give the program, its PCR_PID and its elementary streams.
#pragma once

#include <cstdint>
#include <memory>

#include "catalog/catalog_records.h"
#include "kelvane/kelvane_types.h"
#include "ts/section_filter.h"
#include "ts/section_numbers.h"

namespace kelvane {

class UnlistedPmtProbe {
public:
    // PIDs followed and programs kept, so that memory and the work per packet
    // stay fixed; further ones are not looked at.
    static constexpr int32_t kMaxPids = 16;
    static constexpr int32_t kMaxPrograms = 16;

    UnlistedPmtProbe() = default;
    UnlistedPmtProbe(const UnlistedPmtProbe&) = delete;
    UnlistedPmtProbe& operator=(const UnlistedPmtProbe&) = delete;

    // The packets that follow do not follow the last ones: every filter
    // drops its open section.
    void BeginChunk();

    // The 188-byte packet at packet[0] of pid; records tell which PIDs the
    // PAT and the PMTs name.
    void TakePacket(const uint8_t* packet, uint16_t pid, const CatalogRecords& records);

    // The programs met on PIDs that neither the PAT nor a PMT of records
    // names, in the order the scan met them; At is null outside 0 to
    // Count() - 1.
    int32_t Count(const CatalogRecords& records) const;
    const KelvaneUnlistedProgram* At(int32_t index, const CatalogRecords& records) const;

private:
    struct Sink : SectionSink {
        explicit Sink(UnlistedPmtProbe& probe) : probe(probe) {}
        void OnSection(const SectionView& section) override { probe.TakeSection(section); }
        UnlistedPmtProbe& probe;
    };

    struct Program {
        KelvaneUnlistedProgram record{};
        SectionNumbers sections;
    };

    void TakeSection(const SectionView& section);
    bool Unlisted(const Program& program, const CatalogRecords& records) const;

    std::unique_ptr<SectionFilter> filters_[kMaxPids];
    int32_t filterCount_ = 0;
    uint16_t feedingPid_ = 0;  // the PID of the packet being fed
    Program programs_[kMaxPrograms];
    int32_t programCount_ = 0;
    Sink sink_{*this};
};

}  // namespace kelvane
