#include "extract/pes_assembler.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ts/pes_header.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

// Payload bytes of a transport packet without adaptation field.
constexpr int32_t kFullPayload = 184;
constexpr uint16_t kCounterMask = 0x0F;

enum class Continuity { First, InOrder, Duplicate, Broken };

// A payload start at or beyond the end of the packet (long adaptation field
// or PES header) leaves no payload bytes: the packet counts as empty.
int32_t PayloadSize(const PesPayload& info) {
    if (info.payloadOffset < 0 || info.payloadOffset >= kTransportPacketSize) {
        return 0;
    }
    return kTransportPacketSize - info.payloadOffset;
}

// Makes buffer hold at least needed bytes (at most kBufferCapacity), its
// capacity doubled as often as that takes, the data in it kept. False,
// with buffer as it was, when needed is beyond kBufferCapacity or the
// budget or the heap cannot give the larger buffer.
bool Reserve(PesAssembler& a, int64_t needed) {
    if (needed <= a.capacity) return true;
    if (needed > PesAssembler::kBufferCapacity) return false;
    int64_t grown = a.capacity;
    while (grown < needed) grown *= 2;
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(grown, PesAssembler::kBufferCapacity));
    const size_t more = static_cast<size_t>(capacity - a.capacity);
    if (a.budget != nullptr && a.budget->Available() < more) return false;
    std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[static_cast<size_t>(capacity)]);
    if (larger == nullptr) return false;
    std::memcpy(larger.get(), a.buffer.get(), static_cast<size_t>(a.length));
    a.buffer = std::move(larger);
    if (a.budget != nullptr) a.budget->Take(more);
    a.capacity = capacity;
    return true;
}

// The carried first packet becomes the start of the PES being collected.
void TakeCarried(PesAssembler& a) {
    if (!a.carryWaiting) {
        return;
    }
    std::memcpy(a.buffer.get(), a.carryBuffer, static_cast<size_t>(a.carryLength));
    a.length = a.carryLength;
    a.pts = a.carryPts;
    a.ptsPresent = a.carryPtsPresent;
    a.expectedLength = a.carryExpectedLength;
    a.lastPayloadSize = a.carryLength;
    a.gapCount = 0;
    a.lostEstimate = 0;
    a.collecting = true;
    a.carryLength = 0;
    a.carryWaiting = false;
}

// A packet whose continuity_counter repeats the last one's and whose
// payload is the last payload taken is a duplicate. Any other counter than
// the next is a discontinuity: lost receives how many packets went missing
// (modulo 16).
Continuity CheckContinuity(PesAssembler& a, const uint8_t* packet, const uint8_t* payload, int32_t size,
                           int32_t& lost) {
    const uint16_t cc = ContinuityCounter(packet);
    const bool known = a.ccKnown;
    const uint16_t last = a.lastCc;
    a.ccKnown = true;
    a.lastCc = cc;
    lost = 0;
    if (!known) return Continuity::First;
    // Counters that step back by one are taken as in order too.
    if (cc == ((last + 1) & kCounterMask) || last == ((cc + 1) & kCounterMask)) return Continuity::InOrder;
    if (cc == last && a.collecting && size == a.lastPayloadSize && a.length <= PesAssembler::kBufferCapacity &&
        std::memcmp(a.buffer.get() + a.length - size, payload, static_cast<size_t>(size)) == 0)
        return Continuity::Duplicate;
    ++a.reception.continuityErrors;
    // A repeated counter with other data tells nothing of what was lost.
    lost = cc == last ? 0 : (cc - last - 1) & kCounterMask;
    return Continuity::Broken;
}

// Marks the end of what buffer holds as a place where data is missing. The
// last place that can be marked ends the collection of the PES packet.
void MarkGap(PesAssembler& a) {
    if (a.length > PesAssembler::kBufferCapacity || a.gapCount >= PesAssembler::kMaxGaps) return;
    if (a.gapCount > 0 && a.gaps[a.gapCount - 1] == a.length) return;
    a.gaps[a.gapCount++] = a.length;
    if (a.gapCount == PesAssembler::kMaxGaps) a.collecting = false;
}

// Short of its PES_packet_length: its end is missing.
void MarkShortEnd(PesAssembler& a) {
    if (a.expectedLength != 0 && int64_t{a.length} + a.lostEstimate < a.expectedLength) MarkGap(a);
}

// Complete at its announced length; with data missing, once what arrived
// and what was lost reach it.
bool CompleteByLength(const PesAssembler& a) {
    if (a.expectedLength == 0) return false;
    if (a.gapCount == 0) return a.length == a.expectedLength;
    return int64_t{a.length} + a.lostEstimate >= a.expectedLength;
}

bool Completed(PesAssembler& a) {
    if (!CompleteByLength(a)) return false;
    a.collecting = false;
    return true;
}

bool TakeContinuation(PesAssembler& a, const uint8_t* payload, int32_t size, Continuity continuity, int32_t lost) {
    if (!a.synced) return false;
    if (!a.collecting) {
        // Data of a PES packet whose start was lost: the whole of it goes.
        if (continuity == Continuity::Broken && a.length == 0 && size > 0) ++a.reception.pesDamaged;
        return false;
    }
    if (continuity == Continuity::Broken) {
        MarkGap(a);
        a.lostEstimate += lost * kFullPayload;
        if (!a.collecting) return false;
    }
    // A payload that does not fit, within kBufferCapacity and what the
    // budget gives, is not stored; the PES packet is dropped at the next
    // PES start, and the next PES packet may grow the buffer again.
    if (!Reserve(a, int64_t{a.length} + size)) {
        a.length = PesAssembler::kOverflowed;
        a.collecting = false;
        ++a.reception.pesDamaged;
        return false;
    }
    std::memcpy(a.buffer.get() + a.length, payload, static_cast<size_t>(size));
    a.lastPayloadSize = size;
    a.length += size;
    return Completed(a);
}

bool TakeStart(PesAssembler& a, const PesPayload& info, const uint8_t* payload, int32_t size, Continuity continuity) {
    // The PES packet in buffer lost its last packets.
    if (continuity == Continuity::Broken && a.collecting && a.length > 0) MarkGap(a);
    if (!a.synced) {
        if (!info.ptsPresent) {
            return false;
        }
        a.synced = true;
    }
    const int64_t pts = info.ptsPresent ? static_cast<int64_t>(info.pts) : 0;
    // Each PES packet has the length its own header announces, so an
    // unbounded one never inherits the length of the packet before it.
    // A PES packet that outgrew the buffer is dropped here and the new one
    // takes its place, with its own length.
    const uint16_t expected = info.dataLength;
    if (a.length > 0 && a.length <= PesAssembler::kBufferCapacity) {
        MarkShortEnd(a);
        std::memcpy(a.carryBuffer, payload, static_cast<size_t>(size));
        a.carryLength = size;
        a.carryPts = pts;
        a.carryPtsPresent = info.ptsPresent;
        a.carryExpectedLength = expected;
        a.carryWaiting = true;
        a.collecting = false;
        return true;
    }
    std::memcpy(a.buffer.get(), payload, static_cast<size_t>(size));
    a.length = size;
    a.pts = pts;
    a.ptsPresent = info.ptsPresent;
    a.expectedLength = expected;
    a.lastPayloadSize = size;
    a.gapCount = 0;
    a.lostEstimate = 0;
    a.collecting = true;
    return Completed(a);
}

}  // namespace

PesAssembler::PesAssembler(StoreBudget* from) : budget(from) {
    static_assert(kInitialCapacity >= kCarryCapacity, "a carried start fits the first buffer");
    constexpr size_t kBytes = kInitialCapacity;
    if (budget != nullptr && budget->Available() < kBytes) throw std::bad_alloc();
    buffer = std::make_unique<uint8_t[]>(kBytes);
    if (budget != nullptr) budget->Take(kBytes);
    capacity = kInitialCapacity;
}

PesAssembler::~PesAssembler() {
    if (budget != nullptr) budget->Give(static_cast<size_t>(capacity));
}

// The continuity_counter is followed over every packet of the PID that has
// a payload (it does not move in packets without one), whether or not a
// PES packet is being collected.
bool AssemblePacket(PesAssembler& assembler, const uint8_t* packet) {
    TakeCarried(assembler);
    // A PES start whose header is not taken changes nothing, not even the
    // counter: the packets after it show as a discontinuity.
    const PesPayload info = ReadPesPayload(packet);
    if (!info.taken) {
        return false;
    }
    const int32_t size = PayloadSize(info);
    const uint8_t* payload = packet + (size > 0 ? info.payloadOffset : 0);
    int32_t lost = 0;
    const Continuity continuity = CheckContinuity(assembler, packet, payload, size, lost);
    if (continuity == Continuity::Duplicate) {
        return false;
    }
    const bool complete = info.pesStart ? TakeStart(assembler, info, payload, size, continuity)
                                        : TakeContinuation(assembler, payload, size, continuity, lost);
    if (complete && assembler.gapCount > 0) ++assembler.reception.pesDamaged;
    return complete;
}

void ClearCompleted(PesAssembler& assembler) {
    assembler.length = 0;
    assembler.expectedLength = 0;
    assembler.pts = 0;
    assembler.ptsPresent = false;
    assembler.gapCount = 0;
    assembler.lostEstimate = 0;
    assembler.collecting = false;
}

bool TakeCarriedComplete(PesAssembler& assembler) {
    if (!assembler.carryWaiting || assembler.carryExpectedLength == 0 ||
        assembler.carryLength != assembler.carryExpectedLength)
        return false;
    TakeCarried(assembler);
    assembler.collecting = false;
    return true;
}

bool TakeUnbounded(PesAssembler& assembler) {
    TakeCarried(assembler);
    if (assembler.expectedLength != 0 || assembler.length <= 0 || assembler.length > PesAssembler::kBufferCapacity)
        return false;
    assembler.collecting = false;
    if (assembler.gapCount > 0) ++assembler.reception.pesDamaged;
    return true;
}

bool TakeUnfinished(PesAssembler& assembler) {
    TakeCarried(assembler);
    if (assembler.length <= 0 || assembler.length > PesAssembler::kBufferCapacity) return false;
    // The end of the file is no loss of reception; gaps before it are.
    if (assembler.gapCount > 0) ++assembler.reception.pesDamaged;
    MarkShortEnd(assembler);
    return true;
}

void ResetAssembler(PesAssembler& assembler) {
    ClearCompleted(assembler);
    assembler.synced = false;
    assembler.carryLength = 0;
    assembler.carryExpectedLength = 0;
    assembler.carryPts = 0;
    assembler.carryPtsPresent = false;
    assembler.carryWaiting = false;
    assembler.ccKnown = false;
    assembler.lastCc = 0;
    assembler.lastPayloadSize = 0;
}

}  // namespace kelvane
