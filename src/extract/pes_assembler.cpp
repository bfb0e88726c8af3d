#include "extract/pes_assembler.h"

#include <cstring>

#include "catalog/packet_payload.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

// A payload start at or beyond the end of the packet (long adaptation field
// or PES header) leaves no payload bytes: the packet counts as empty.
int32_t PayloadSize(const PesHeaderInfo& info) {
    if (info.payloadOffset < 0 || info.payloadOffset >= kTransportPacketSize) {
        return 0;
    }
    return kTransportPacketSize - info.payloadOffset;
}

// The carried first packet becomes the start of the PES being collected.
void TakeCarried(PesAssembler& a) {
    if (!a.carryWaiting) {
        return;
    }
    std::memcpy(a.buffer, a.carryBuffer, static_cast<size_t>(a.carryLength));
    a.length = a.carryLength;
    a.pts = a.carryPts;
    a.ptsPresent = a.carryPtsPresent;
    a.expectedLength = a.carryExpectedLength;
    a.carryLength = 0;
    a.carryWaiting = false;
}

HRESULT CompleteWhenAnnounced(const PesAssembler& a) {
    return (a.expectedLength != 0 && a.expectedLength == a.length) ? S_OK : E_FAIL;
}

HRESULT TakeContinuation(PesAssembler& a, const uint8_t* packet, const uint8_t* payload, int32_t size) {
    if (!a.synced) {
        return E_FAIL;
    }
    const uint16_t cc = ContinuityCounter(packet);
    const int difference = cc > a.lastCc ? cc - a.lastCc : a.lastCc - cc;
    a.lastCc = cc;
    if (difference != 1 && difference != 15) {
        a.length = 0;
        a.synced = false;
        return E_FAIL;
    }
    // A payload that does not fit is not stored; the PES packet is dropped
    // at the next PES start.
    if (a.length > PesAssembler::kBufferCapacity - size) {
        a.length = PesAssembler::kOverflowed;
        return E_FAIL;
    }
    std::memcpy(a.buffer + a.length, payload, static_cast<size_t>(size));
    a.length += size;
    return CompleteWhenAnnounced(a);
}

HRESULT TakeStart(PesAssembler& a, const PesHeaderInfo& info, const uint8_t* packet, const uint8_t* payload,
                  int32_t size) {
    if (!a.synced) {
        if (!info.ptsPresent) {
            return E_FAIL;
        }
        a.synced = true;
    }
    a.lastCc = ContinuityCounter(packet);
    const int64_t pts = info.ptsPresent ? static_cast<int64_t>(info.pts) : 0;
    // Each PES packet has the length its own header announces, so an
    // unbounded one never inherits the length of the packet before it.
    uint16_t expected = info.pesPayloadLength;
    if (a.length > 0) {
        if (a.length <= PesAssembler::kBufferCapacity) {
            std::memcpy(a.carryBuffer, payload, static_cast<size_t>(size));
            a.carryLength = size;
            a.carryPts = pts;
            a.carryPtsPresent = info.ptsPresent;
            a.carryExpectedLength = expected;
            a.carryWaiting = true;
            return S_OK;
        }
        expected = 0;
    }
    std::memcpy(a.buffer, payload, static_cast<size_t>(size));
    a.length = size;
    a.pts = pts;
    a.ptsPresent = info.ptsPresent;
    a.expectedLength = expected;
    return CompleteWhenAnnounced(a);
}

}  // namespace

HRESULT AssemblePacket(PesAssembler& assembler, const uint8_t* packet, ProgramCatalog* catalog) {
    TakeCarried(assembler);
    PesHeaderInfo info{};
    if (ParsePacketPayload(packet, catalog, 0, -1, -1, &info) != S_OK) {
        return E_FAIL;
    }
    const int32_t size = PayloadSize(info);
    const uint8_t* payload = packet + (size > 0 ? info.payloadOffset : 0);
    if (info.pesStart) {
        return TakeStart(assembler, info, packet, payload, size);
    }
    return TakeContinuation(assembler, packet, payload, size);
}

void ClearCompleted(PesAssembler& assembler) {
    assembler.length = 0;
    assembler.expectedLength = 0;
    assembler.pts = 0;
    assembler.ptsPresent = false;
}

bool TakeUnfinished(PesAssembler& assembler) {
    TakeCarried(assembler);
    return assembler.length > 0 && assembler.length <= PesAssembler::kBufferCapacity;
}

void ResetAssembler(PesAssembler& assembler) {
    ClearCompleted(assembler);
    assembler.synced = false;
    assembler.wrapCount = 0;
    assembler.carryLength = 0;
    assembler.carryExpectedLength = 0;
    assembler.carryPts = 0;
    assembler.carryPtsPresent = false;
    assembler.carryWaiting = false;
    assembler.lastCc = 0;
}

}  // namespace kelvane
