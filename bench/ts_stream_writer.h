// Streaming writer of 188-byte MPEG transport stream packets (ISO/IEC
// 13818-1) into a file, for streams far larger than memory: the tests'
// packet writer (support/ts_writer.h) builds the packets, this one hands them
// to the file a few MiB at a time and stops after a packet limit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "support/ts_writer.h"

namespace kelvane::bench {

class TsStreamWriter {
public:
    // Writes at most maxPackets packets to file (which the caller owns).
    TsStreamWriter(std::FILE* file, int64_t maxPackets);
    ~TsStreamWriter();
    TsStreamWriter(const TsStreamWriter&) = delete;
    TsStreamWriter& operator=(const TsStreamWriter&) = delete;

    // One PSI section: pointer_field 0 in the first packet, the last packet
    // filled with 0xFF.
    void Section(uint16_t pid, const std::vector<uint8_t>& section);
    // A PES packet split over packets; the first carries the PCR when given.
    void Pes(uint16_t pid, const std::vector<uint8_t>& pes, std::optional<uint64_t> pcr = {});

    bool Full() const { return writer_.packetCount() >= maxPackets_; }
    int64_t packets() const { return writer_.packetCount() < maxPackets_ ? writer_.packetCount() : maxPackets_; }
    // False when a write to the file failed.
    bool Flush();

private:
    // Flushes once the packets gathered fill the buffer.
    void FlushWhenFull();

    std::FILE* file_;
    int64_t maxPackets_;
    int64_t written_ = 0;  // packets handed to the file
    bool failed_ = false;
    test::TsWriter writer_;
};

}  // namespace kelvane::bench
