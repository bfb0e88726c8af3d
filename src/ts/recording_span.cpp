#include "ts/recording_span.h"

#include "ts/pes_header.h"
#include "ts/program_clock_reference.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr uint64_t kClockModulus = uint64_t{1} << 33;
constexpr uint16_t kNullPid = 0x1FFF;

// The distance from anchor to pts on the 33-bit clock, within half its range
// either way.
int64_t ClockOffset(uint64_t pts, uint64_t anchor) {
    const uint64_t forward = (pts - anchor) & (kClockModulus - 1);
    return forward >= kClockModulus / 2 ? static_cast<int64_t>(forward) - static_cast<int64_t>(kClockModulus)
                                        : static_cast<int64_t>(forward);
}

uint64_t OnClock(uint64_t anchor, int64_t offset) {
    return (anchor + static_cast<uint64_t>(offset)) & (kClockModulus - 1);
}

}  // namespace

void RecordingSpan::NotePacket(const uint8_t* packet) {
    if ((packet[1] & 0x80u) != 0) return;
    const uint16_t pid = PacketPid(packet);
    if (pid == kNullPid) return;
    uint64_t pcr = 0;
    if ((!pcrFound_ || pid == pcrPid_) && ReadPcrBase(packet, pcr)) {
        if (!pcrFound_) {
            pcrFound_ = true;
            pcrPid_ = pid;
            firstPcr_ = pcr;
        }
        lastPcr_ = pcr;
    }
    const PesPayload payload = ReadPesPayload(packet);
    if (payload.pesStart && payload.ptsPresent) NotePts(payload.pts);
}

void RecordingSpan::NotePts(uint64_t pts) {
    if (!ptsFound_) {
        ptsFound_ = true;
        ptsAnchor_ = pts;
        return;
    }
    const int64_t offset = ClockOffset(pts, ptsAnchor_);
    if (offset < earliestOffset_) earliestOffset_ = offset;
    if (offset > latestOffset_) latestOffset_ = offset;
}

uint64_t RecordingSpan::EarliestPts() const { return OnClock(ptsAnchor_, earliestOffset_); }

uint64_t RecordingSpan::LatestPts() const { return OnClock(ptsAnchor_, latestOffset_); }

}  // namespace kelvane
