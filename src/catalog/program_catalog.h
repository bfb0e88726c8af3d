// The program catalogue: everything a scan of a transport stream produces,
// and the working state the scan needs on the way.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/catalog_records.h"
#include "catalog/unlisted_probe.h"
#include "catalog/psi_collector.h"
#include "esinfo/stream_analysis.h"
#include "ts/recording_span.h"

namespace kelvane {

enum ScanMode : uint8_t { ScanLimited = 1, ScanLenient = 2 };
enum LimitKind : uint8_t { LimitByTime = 1, LimitByBytes = 2 };

struct ProgramCatalog {
    ProgramCatalog() = default;
    ProgramCatalog(const ProgramCatalog&) = delete;
    ProgramCatalog& operator=(const ProgramCatalog&) = delete;

    uint32_t scanStartTick = 0;
    bool stopAtNextChunk = false;
    bool firstChunkPending = true;
    int64_t chunkCount = 0;
    int32_t chunkLength = 0;
    bool analysisFinished = false;

    // The format analysis of the streams selected for it.
    StreamAnalysis analysis;

    std::vector<ServiceEntry> services;
    uint8_t scanMode = ScanLimited;
    uint8_t limitKind = LimitByTime;
    int64_t byteLimit = 0;
    bool scanDone = false;
    int32_t packetSize = 188;
    std::vector<ProgramEntry> programs;
    std::vector<PatEntry> patEntries;
    // Subtitle and teletext PIDs whose PES the scanned chunks carry.
    UnlistedProbe unlisted;
    // The clock of the scanned packets and of the file's last chunk.
    RecordingSpan span;
    // The PAT, PMTs and SDT: section filters and completeness.
    PsiCollector psi{PsiRecords{patEntries, programs, services}};

    // Routes the whole packets of one scan chunk (ISO/IEC 13818-1 PSI and
    // analysed elementary streams); sets scanDone when the catalogue is complete.
    void ScanChunk(const uint8_t* chunk, int32_t length);

    // Lookups and copies for the host queries; indices are not checked.
    StreamEntry* FindStreamByPid(int32_t pid);
    uint16_t PmtPidOfProgram(int32_t programNumber) const;
    void CopyStreamDetails(int32_t programIndex, int32_t streamIndex, StreamDetails* details) const;
    void CopyVideoInfo(int32_t programIndex, int32_t streamIndex, VideoInfo* info) const;

    // The stream at (programIndex, streamIndex); indices are not checked.
    StreamEntry& Stream(int32_t programIndex, int32_t streamIndex) {
        return programs[static_cast<size_t>(programIndex)].streams[static_cast<size_t>(streamIndex)];
    }
    const StreamEntry& Stream(int32_t programIndex, int32_t streamIndex) const {
        return programs[static_cast<size_t>(programIndex)].streams[static_cast<size_t>(streamIndex)];
    }

private:
    void RoutePacket(const uint8_t* chunk, int32_t packetOffset);
};

}  // namespace kelvane
