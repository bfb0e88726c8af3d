// The stretch of time a recording covers, as the packets a scan reads show
// it: the program_clock_reference of one PCR PID (ISO/IEC 13818-1 2.4.3.5)
// and the PTS of every PES header (2.4.3.7). Work per packet is a few byte
// tests; the memory is these fields.
#pragma once

#include <cstdint>

namespace kelvane {

class RecordingSpan {
public:
    // Forgets everything noted (a new scan of the file).
    void Restart() { *this = RecordingSpan(); }

    // Notes the PCR and the PTS that the 188 bytes at packet[0] carry. A
    // packet with transport_error_indicator set is passed over.
    void NotePacket(const uint8_t* packet);

    // The PCR PID: the first PID met that carried a PCR; the PCRs of other
    // PIDs are not noted.
    bool PcrFound() const { return pcrFound_; }
    uint16_t PcrPid() const { return pcrPid_; }
    // program_clock_reference_base (90 kHz, 33 bits) of the first and the
    // last PCR noted on the PCR PID.
    uint64_t FirstPcr() const { return firstPcr_; }
    uint64_t LastPcr() const { return lastPcr_; }

    // The earliest and the latest PTS noted, 33 bits. Time stamps are
    // ordered by their distance from the first one noted, modulo 2^33, so a
    // wrap of the 33-bit clock inside the recording keeps the order.
    bool PtsFound() const { return ptsFound_; }
    uint64_t EarliestPts() const;
    uint64_t LatestPts() const;

private:
    void NotePts(uint64_t pts);

    uint64_t firstPcr_ = 0;
    uint64_t lastPcr_ = 0;
    uint64_t ptsAnchor_ = 0;
    int64_t earliestOffset_ = 0;
    int64_t latestOffset_ = 0;
    uint16_t pcrPid_ = 0x1FFF;
    bool pcrFound_ = false;
    bool ptsFound_ = false;
};

}  // namespace kelvane
