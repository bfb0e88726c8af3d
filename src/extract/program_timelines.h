// The timelines of the programs whose subtitles are extracted, or whose
// timeline a host asked for: one per program, made once, fed by the pump.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "extract/program_timeline.h"

namespace kelvane {

class InputFile;
class ProgramCatalog;

class ProgramTimelines {
public:
    // The timeline of catalog.programs[programIndex], made on first use;
    // null for an index outside the catalogue. Throws std::bad_alloc.
    ProgramTimeline* Of(const ProgramCatalog& catalog, int32_t programIndex);

    // Every timeline reads the packet if its program lists pid. Only a PES
    // start (payload_unit_start_indicator) or an adaptation field (the PCR's
    // discontinuity_indicator) can tell a timeline anything: the test of
    // those two bits keeps the cost of the other packets to one branch.
    void TakePacket(const uint8_t* packet, int32_t pid) {
        if ((packet[1] & 0x40u) == 0 && (packet[3] & 0x20u) == 0) return;
        for (const std::unique_ptr<ProgramTimeline>& timeline : timelines_) {
            if (timeline->Listens(pid)) timeline->TakePacket(packet, pid);
        }
    }

    // The timelines of every program of the catalogue, so that one pass over
    // the file's start settles them all. Throws std::bad_alloc.
    void MakeAll(const ProgramCatalog& catalog);

    // Finds the origin of every timeline not yet settled in one pass
    // (timeline_origin.h).
    void SettleAll(InputFile& file, int64_t dataStart, int32_t packetExtra);

    // Every timeline back to the first packet of the file.
    void Restart();

private:
    std::vector<std::unique_ptr<ProgramTimeline>> timelines_;
};

}  // namespace kelvane
