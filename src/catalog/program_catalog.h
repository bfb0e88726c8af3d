// The program catalogue of a transport stream: the PAT entries, the programs
// with their elementary streams and the services that a scan found, read
// through const lookups. Only the scan that fills it (CatalogueScan) writes
// to it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "catalog/catalog_records.h"
#include "kelvane/kelvane_types.h"

namespace kelvane {

class ProgramCatalog {
public:
    ProgramCatalog() = default;
    // A catalogue of the given records, as a scan would have left them.
    explicit ProgramCatalog(CatalogRecords records) : records_(std::move(records)) {}
    ProgramCatalog(const ProgramCatalog&) = delete;
    ProgramCatalog& operator=(const ProgramCatalog&) = delete;
    // Replaces the records in place: a scan filling this catalogue goes on
    // filling it.
    ProgramCatalog& operator=(ProgramCatalog&& other) noexcept {
        records_.patEntries = std::move(other.records_.patEntries);
        records_.programs = std::move(other.records_.programs);
        records_.services = std::move(other.records_.services);
        return *this;
    }

    const std::vector<PatEntry>& PatEntries() const { return records_.patEntries; }
    const std::vector<ProgramEntry>& Programs() const { return records_.programs; }
    const std::vector<ServiceEntry>& Services() const { return records_.services; }

    // Lookups and copies for the host queries; indices are not checked.
    const StreamEntry* FindStreamByPid(int32_t pid) const;
    uint16_t PmtPidOfProgram(int32_t programNumber) const;
    void CopyStreamDetails(int32_t programIndex, int32_t streamIndex, StreamDetails* details) const;
    void CopyVideoInfo(int32_t programIndex, int32_t streamIndex, VideoInfo* info) const;
    const StreamEntry& Stream(int32_t programIndex, int32_t streamIndex) const {
        return records_.programs[static_cast<size_t>(programIndex)].streams[static_cast<size_t>(streamIndex)];
    }

private:
    friend class CatalogueScan;
    CatalogRecords records_;
};

}  // namespace kelvane
