// The catalogue's side of a scan of a transport stream file. The packets
// that the scan policy reads are routed by PID: to the PSI collector (PAT on
// PID 0, SDT on PID 0x11, the PMT PIDs the PAT names; ISO/IEC 13818-1
// 2.4.4, EN 300 468 5.2.3), to the format analysis of the streams selected
// for it, to the probe of subtitle PIDs that no PMT lists and to that of
// PMTs on PIDs the PAT does not name. It fills one
// ProgramCatalog and tells when that catalogue is complete.
#pragma once

#include <cstdint>

#include "catalog/program_catalog.h"
#include "catalog/psi_collector.h"
#include "catalog/unlisted_pmt_probe.h"
#include "catalog/unlisted_probe.h"
#include "esinfo/stream_analysis.h"

namespace kelvane {

class CatalogueScan {
public:
    explicit CatalogueScan(ProgramCatalog& catalog);
    CatalogueScan(const CatalogueScan&) = delete;
    CatalogueScan& operator=(const CatalogueScan&) = delete;

    // The packets that follow do not follow the last ones taken in the
    // file: every section filter drops its open section.
    void BeginChunk();

    // The 188-byte transport packet at packet[0].
    void TakePacket(const uint8_t* packet);

    // The PAT, the PMT of every program it lists and the details of every
    // stream selected for analysis are in. Once true, it stays true.
    bool Complete() const { return psi_.PatComplete() && psi_.PmtsComplete() && analysisFinished_; }

    // What the scan found beside the catalogue: the PSI sections dropped
    // for a bad CRC_32, and subtitle PIDs that no PMT lists. The collector
    // may also be fed sections directly.
    PsiCollector& Psi() { return psi_; }
    const PsiCollector& Psi() const { return psi_; }
    const UnlistedProbe& Unlisted() const { return unlisted_; }
    // The programs whose PMT came on a PID that neither the PAT nor a PMT names.
    int32_t UnlistedProgramCount() const { return unlistedPmts_.Count(catalog_.records_); }
    const KelvaneUnlistedProgram* UnlistedProgram(int32_t index) const {
        return unlistedPmts_.At(index, catalog_.records_);
    }

private:
    ProgramCatalog& catalog_;
    PsiCollector psi_;
    StreamAnalysis analysis_;
    UnlistedProbe unlisted_;
    UnlistedPmtProbe unlistedPmts_;
    // Every stream selected for analysis had complete details at a packet
    // taken after the PMTs were complete.
    bool analysisFinished_ = false;
};

}  // namespace kelvane
