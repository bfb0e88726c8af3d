// A light look at the PES starts of the scanned chunks for subtitle streams
// that no PMT lists: PES packets (private_stream_1) whose PES data begins
// with the data_identifier of DVB subtitles (EN 300 743: 0x20 and
// subtitle_stream_id 0x00) or of EBU teletext (EN 300 472: 0x10 to 0x1F).
// Recordings cut by other tools or kept by PVRs often carry such PIDs
// without their PAT and PMT.
#pragma once

#include <cstdint>

namespace kelvane {

class ProgramCatalog;

enum class UnlistedKind : uint8_t { DvbSubtitles = 1, Teletext = 2 };

struct UnlistedStream {
    uint16_t pid = 0;
    UnlistedKind kind = UnlistedKind::DvbSubtitles;
    uint8_t dataIdentifier = 0;
    bool pageIdFound = false;
    uint16_t pageId = 0;      // DVB subtitles: page_id of the first segment seen
    uint32_t pesPackets = 0;  // PES starts of the PID in the scanned chunks
};

class UnlistedProbe {
public:
    // PIDs the probe keeps, so that its memory and its work per packet stay
    // fixed; further PIDs are not looked at.
    static constexpr int32_t kMaxPids = 32;

    // Looks at the 188-byte packet at packet[0] of pid when it starts a
    // PES packet; catalog tells which PIDs the PMTs list.
    void TakePacket(const uint8_t* packet, uint16_t pid, const ProgramCatalog& catalog);

    // The probed streams that no PMT of catalog lists, in the order the scan
    // met them; At is null outside 0 to Count() - 1.
    int32_t Count(const ProgramCatalog& catalog) const;
    const UnlistedStream* At(int32_t index, const ProgramCatalog& catalog) const;
    // The probed stream of pid, listed or not; null when the probe has none.
    const UnlistedStream* Find(uint16_t pid) const;

private:
    UnlistedStream streams_[kMaxPids];
    int32_t count_ = 0;
};

}  // namespace kelvane
