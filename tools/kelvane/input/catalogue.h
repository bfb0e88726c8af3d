// The catalogue of one transport stream as the host reads it through the
// query methods of IKelvane.
#pragma once

#include <kelvane/kelvane.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvane::cli {

struct StreamRecord {
    uint16_t pid = 0;
    int32_t streamType = 0;
    // The stream_type its descriptors name (IKelvane4): 0x87 for E-AC-3 by
    // its descriptor; streamType without IKelvane4.
    int32_t describedType = 0;
    StreamDetails details{};
    std::vector<SubtitlingEntry> subtitling;
    std::vector<TeletextEntry> teletext;
    std::optional<VideoInfo> video;
    std::optional<AudioInfo> audio;
};

struct ProgramRecord {
    uint16_t programNumber = 0;
    uint16_t pmtPid = 0;
    std::vector<StreamRecord> streams;
};

// A program whose PMT came on a PID that the PAT does not name (IKelvane4):
// its streams as that PMT lists them, the first descriptor entry of each.
struct UnlistedProgramRecord {
    uint16_t programNumber = 0;
    uint16_t pmtPid = 0;
    uint16_t pcrPid = 0;
    uint32_t streamsInPmt = 0;  // those not kept by the library included
    std::vector<StreamRecord> streams;
};

struct ServiceRecord {
    uint16_t serviceId = 0;
    std::array<uint8_t, 100> providerName{};
    std::array<uint8_t, 100> serviceName{};
};

// A PSI PID of the catalogue (PAT, SDT, the PMT PIDs of the PAT) and the
// sections dropped there for a bad CRC_32 (IKelvane3 GetReception).
struct PsiPidRecord {
    uint16_t pid = 0;
    uint32_t sectionsBadCrc = 0;
};

struct Catalogue {
    HRESULT scanResult = S_OK;
    std::vector<ProgramRecord> programs;
    std::vector<ServiceRecord> services;
    // PIDs whose PES carry DVB subtitles or teletext but that no PMT lists
    // (IKelvane3); empty with a library without IKelvane3.
    std::vector<KelvaneUnlistedStream> unlisted;
    // Empty with a library without IKelvane4.
    std::vector<UnlistedProgramRecord> notInPat;
    // In PID order; empty with a library without IKelvane3.
    std::vector<PsiPidRecord> psiPids;
    // The recording's clock as the scan saw it; absent without IKelvane4.
    std::optional<KelvaneRecordingSpan> span;
};

// The PID's record among those no PMT lists, of kind (KELVANE_UNLISTED_*).
const KelvaneUnlistedStream* FindUnlisted(const Catalogue& catalogue, uint16_t pid, uint8_t kind);

// The service whose service_id equals the program number, if any.
const ServiceRecord* FindService(const Catalogue& catalogue, uint16_t programNumber);

}  // namespace kelvane::cli
