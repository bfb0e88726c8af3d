// What the robustness tests set and read inside an extractor object beyond
// what a host sees: the clock of its time budget and how far it has read.
#pragma once

#include "shell/c_view.h"

#include "extract/subtitle_pump.h"

#include <cstdint>

namespace kelvane::test {

// GetNextSubtitle reads ticks from a counter that advances by one with
// every read (per thread): its 3000 ms budget becomes a count of packets,
// the same on every machine and under every sanitizer.
void CountBudgetInPackets(IKelvane* object);

// The packets a call may read before its budget is spent: the counter is
// read once at the start and once every kPacketsPerClockRead packets that do
// not end the call, moving on by that many ticks each time; the call stops at
// the first read past 3000 ticks.
constexpr int64_t kBudgetPackets = (3000 / kPacketsPerClockRead + 1) * kPacketsPerClockRead;

// The file offset of the object's next packet, and the size of its packets
// (each read under the object's lock).
int64_t ReadPosition(IKelvane* object);
int32_t PacketSize(IKelvane* object);

// The pixels the object's decoders have written (region fills, object
// lines, the composition of pages) since they were made.
int64_t PixelsWritten(IKelvane* object);

}  // namespace kelvane::test
