// Reassembly of the PES packets (ISO/IEC 13818-1 2.4.3.6) of one DVB
// subtitle stream from its transport packets.
#pragma once

#include <cstdint>

#include "kelvane/kelvane_types.h"

namespace kelvane {

struct ProgramCatalog;

// Collects the PES packet data bytes (everything after the PES header) of
// consecutive transport packets of one PID. Allocated once per registered
// stream; nothing is allocated while packets are assembled.
struct PesAssembler {
    static constexpr int32_t kBufferCapacity = 512000;
    static constexpr int32_t kCarryCapacity = 192;
    // length while a PES packet that outgrew buffer waits for the next PES
    // start to drop it; nothing beyond kBufferCapacity is ever stored.
    static constexpr int32_t kOverflowed = kBufferCapacity + 1;

    bool synced = false;          // a PES start with a PTS was met since the last continuity error
    int32_t wrapCount = 0;        // 33-bit wrap-arounds of the page time (set by the subtitle pump)
    int32_t length = 0;           // PES packet data bytes in buffer
    int32_t carryLength = 0;      // bytes in carryBuffer
    uint16_t expectedLength = 0;  // announced PES packet data length; 0 = not announced
    uint16_t carryExpectedLength = 0;
    int64_t pts = 0;  // PTS of the PES in buffer; 0 when its header carried none
    int64_t carryPts = 0;
    bool ptsPresent = false;  // the header of the PES in buffer carried a PTS
    bool carryPtsPresent = false;
    bool carryWaiting = false;  // carryBuffer holds the start of the next PES (maybe 0 bytes)
    uint16_t lastCc = 0;        // continuity_counter of the last packet taken
    uint8_t buffer[kBufferCapacity];
    uint8_t carryBuffer[kCarryCapacity];
};

// Takes one 188-byte transport packet of the assembler's PID. S_OK when a
// PES packet is complete: its data is buffer[0, length) with time stamp pts.
// E_FAIL otherwise, also for packets that are ignored. catalog is only
// passed on to ParsePacketPayload.
HRESULT AssemblePacket(PesAssembler& assembler, const uint8_t* packet, ProgramCatalog* catalog);

// Forgets the completed PES packet; the sync state and a carried packet stay.
void ClearCompleted(PesAssembler& assembler);

// At the end of the stream: the PES packet still being collected, or the
// carried start of the next one, becomes the completed one, with the bytes
// that arrived; true when it holds any.
bool TakeUnfinished(PesAssembler& assembler);

// Back to the state after creation: not synced, nothing collected or carried.
void ResetAssembler(PesAssembler& assembler);

}  // namespace kelvane
