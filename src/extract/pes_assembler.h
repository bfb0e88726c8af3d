// Reassembly of the PES packets (ISO/IEC 13818-1 2.4.3.6) of one subtitle
// stream from its transport packets. A PES packet that lost transport
// packets is kept: the places where data is missing are marked, and the
// decoder works on what arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "dvbsub/store_budget.h"

#include "extract/reception_counters.h"

namespace kelvane {

// Collects the PES packet data bytes (everything after the PES header) of
// consecutive transport packets of one PID. The buffer starts at
// kInitialCapacity bytes and doubles, up to kBufferCapacity, when a PES
// packet is bigger than any before; it is kept between PES packets, so a
// stream's packets allocate nothing once its largest PES packet has come.
// Every byte of it is taken from the budget given at creation, and given
// back when the assembler goes.
struct PesAssembler {
    static constexpr int32_t kInitialCapacity = 4096;
    static constexpr int32_t kBufferCapacity = 512000;
    static constexpr int32_t kCarryCapacity = 192;
    // length while a PES packet that outgrew buffer (or whose growth the
    // budget or the heap refused) waits for the next PES start to drop it;
    // nothing beyond kBufferCapacity is ever stored.
    static constexpr int32_t kOverflowed = kBufferCapacity + 1;
    // Places of missing data kept per PES packet; a PES packet that loses
    // data once more is not collected further.
    static constexpr int32_t kMaxGaps = 6;

    // Takes kInitialCapacity bytes from the budget from (none when it is null);
    // throws std::bad_alloc, taking nothing, when the budget cannot give
    // them or the memory cannot be had.
    explicit PesAssembler(StoreBudget* from = nullptr);
    PesAssembler(const PesAssembler&) = delete;
    PesAssembler& operator=(const PesAssembler&) = delete;
    ~PesAssembler();

    // Members ordered so that they pack without padding.
    StoreBudget* budget;                // what buffer is taken from; null: no budget
    std::unique_ptr<uint8_t[]> buffer;  // capacity bytes
    int32_t length = 0;                 // PES packet data bytes in buffer
    int32_t carryLength = 0;            // bytes in carryBuffer
    // Size of the last payload taken, which ends buffer's data: a
    // duplicate packet (ISO/IEC 13818-1 2.4.3.3) repeats it and is passed
    // over.
    int32_t lastPayloadSize = 0;
    uint16_t expectedLength = 0;  // announced PES packet data length; 0 = not announced
    uint16_t carryExpectedLength = 0;
    uint16_t lastCc = 0;      // continuity_counter of the last packet with payload
    bool ccKnown = false;     // lastCc holds the counter of a packet of the PID
    bool synced = false;      // a PES start with a PTS was met
    bool collecting = false;  // continuation packets belong to the PES in buffer
    bool ptsPresent = false;  // the header of the PES in buffer carried a PTS
    bool carryPtsPresent = false;
    bool carryWaiting = false;  // carryBuffer holds the start of the next PES (maybe 0 bytes)
    int64_t pts = 0;            // PTS of the PES in buffer; 0 when its header carried none
    int64_t carryPts = 0;
    // Offsets in buffer, ascending, where data of the PES in buffer is
    // missing: lost transport packets, or an end short of expectedLength.
    int32_t gaps[kMaxGaps];
    int32_t gapCount = 0;
    // Payload bytes of the packets lost in the gaps, counted as 184 each,
    // for a PES packet that completes at its announced length.
    int32_t lostEstimate = 0;
    int32_t capacity = 0;  // bytes of buffer, kInitialCapacity to kBufferCapacity
    // What reception lost on the stream: the assembler counts packets out
    // of continuity and PES packets that lost data, the subtitle pump the
    // packets and the segments.
    ReceptionCounters reception;
    uint8_t carryBuffer[kCarryCapacity];

    // The places where data of the completed PES packet is missing.
    std::span<const int32_t> Gaps() const { return {gaps, static_cast<size_t>(gapCount)}; }
};

// Takes one 188-byte transport packet of the assembler's PID. True when a
// PES packet is complete: its data is buffer[0, length) with time stamp pts,
// and Gaps() tells where data is missing. False otherwise, also for packets
// that are ignored.
bool AssemblePacket(PesAssembler& assembler, const uint8_t* packet);

// Forgets the completed PES packet; the sync state and a carried packet stay.
void ClearCompleted(PesAssembler& assembler);

// The carried first packet of the next PES packet, when it holds that whole
// PES packet (its PES_packet_length reached), becomes the completed one;
// true then. Called once the PES packet it followed has been taken.
bool TakeCarriedComplete(PesAssembler& assembler);

// At the end of the stream: the PES packet still being collected, or the
// carried start of the next one, becomes the completed one, with the bytes
// that arrived; true when it holds any.
bool TakeUnfinished(PesAssembler& assembler);

// At the end of the stream: a PES packet that announced no length ends
// there, and becomes the completed one (the carried start of the next one
// first becomes the one collected); true when it holds any bytes. A PES
// packet that announced a length and did not reach it stays unfinished.
bool TakeUnbounded(PesAssembler& assembler);

// Back to the state after creation: not synced, nothing collected or
// carried, no counter known; reception keeps its counts, buffer its size.
void ResetAssembler(PesAssembler& assembler);

}  // namespace kelvane
