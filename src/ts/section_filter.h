// The section filter of one PID (ISO/IEC 13818-1 2.4.4): rebuilds PSI
// sections from the payloads of its transport packets (pointer_field,
// section_length, several sections in one packet, stuffing 0xFF), follows
// continuity_counter, and hands on each whole section whose CRC_32 is good
// and whose current_next_indicator is 1. A section with a bad CRC_32 is
// dropped and counted.
#pragma once

#include <cstdint>

#include "ts/section_view.h"

namespace kelvane {

// Receives the good sections of a filter, one call per section, during Feed.
class SectionSink {
public:
    virtual void OnSection(const SectionView& section) = 0;

protected:
    ~SectionSink() = default;
};

class SectionFilter {
public:
    // The longest section the PSI tables read here may have (section_length
    // 1021, ISO/IEC 13818-1 2.4.4 and EN 300 468 5.1.4); longer ones are skipped.
    static constexpr int32_t kCapacity = 1024;

    explicit SectionFilter(uint16_t pid) : pid_(pid) {}

    uint16_t Pid() const { return pid_; }

    // Feeds the 188-byte packet at packet[0], one of this filter's PID.
    void Feed(const uint8_t* packet, SectionSink& sink);

    // The packets that follow are not known to follow the last one fed: the
    // open section is dropped and the continuity_counter forgotten.
    void Break();

    // Sections dropped for a bad CRC_32.
    uint32_t SectionsBadCrc() const { return sectionsBadCrc_; }

private:
    int32_t Take(ByteReader packet, int32_t position, int32_t count);
    bool Whole() const { return assembling_ && total_ > 0 && filled_ == total_; }
    void StartSections(ByteReader packet, int32_t position, SectionSink& sink);
    void Finish(SectionSink& sink);

    uint16_t pid_;
    int lastContinuity_ = -1;  // -1: none known
    bool assembling_ = false;
    int32_t filled_ = 0;
    int32_t total_ = 0;  // section_length + 3 once the first 3 bytes are in, else 0
    uint32_t sectionsBadCrc_ = 0;
    uint8_t buffer_[kCapacity] = {};
};

}  // namespace kelvane
