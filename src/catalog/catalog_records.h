// Records of the program catalogue: PAT entries, programs, elementary
// streams with their descriptor entries and services.
#pragma once

#include <cstdint>
#include <vector>

#include "esinfo/stream_findings.h"
#include "kelvane/kelvane_types.h"

namespace kelvane {

// VideoInfo, AudioInfo, SubtitlingEntry and TeletextEntry are the host
// records of kelvane.h; the catalogue keeps them in the same layout.

struct StreamEntry {
    uint16_t streamType = 0;  // stream_type as the PMT declares it
    // stream_type 6 with an AC-3 descriptor (tag 0x6A): 0x81; with an
    // enhanced_AC-3 descriptor (tag 0x7A) and no AC-3 one: 0x87; else 0.
    uint16_t impliedStreamType = 0;
    uint16_t pid = 0;     // elementary_PID
    uint16_t pcrPid = 0;  // PCR_PID of the declaring program
    bool selectedForAnalysis = false;
    uint8_t language[4] = {0, 0, 0, 0};
    std::vector<SubtitlingEntry> subtitling;
    std::vector<TeletextEntry> teletext;
    StreamFindings found;  // what the scan's format analysis found

    // The stream type the catalogue reports: the analysis's when it has
    // told the declared one apart, else the declared one.
    uint16_t ReportedStreamType() const { return found.streamType != 0 ? found.streamType : streamType; }
};

struct ProgramEntry {
    uint16_t programNumber = 0;
    // Complete when the program is added and never grown afterwards, so
    // pointers to its elements stay valid when programs grows.
    std::vector<StreamEntry> streams;
};

struct PatEntry {
    uint16_t programNumber = 0;
    uint16_t pmtPid = 0;  // network_PID for program number 0
    bool pmtParsed = false;
};

struct ServiceEntry {
    uint16_t serviceId = 0;
    uint8_t providerName[100] = {};
    uint8_t serviceName[100] = {};
};

// Everything one catalogue holds, in the order the PSI gave it.
struct CatalogRecords {
    std::vector<PatEntry> patEntries;
    std::vector<ProgramEntry> programs;
    std::vector<ServiceEntry> services;
};

}  // namespace kelvane
