// What reception lost on the extracted streams, as the library counted it
// (IKelvane3): a line per stream that lost anything, and a field of its
// JSON index.
#pragma once

#include "kelvane/kelvane.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace kelvane::cli {

// The counters of pid; none when the library has no IKelvane3 or does not
// count that PID.
std::optional<KelvaneReception> ReadReception(IKelvane& extractor, uint16_t pid);

// True when any packet, PES packet or segment was lost or damaged.
bool ReceptionLostData(const KelvaneReception& reception);

// "kelvane: PID 0x0103: reception: 3 continuity errors in 5,120 packets, 2
// PES packets damaged, 1 segment dropped (1 cut)" when anything was lost.
void PrintReceptionSummary(FILE* err, uint16_t pid, const KelvaneReception& reception);

// Prints the summary of each PID that lost data, the teletext PIDs once
// each; the counters of the DVB PIDs, in their order.
std::vector<std::optional<KelvaneReception>> SummariseReception(IKelvane& extractor,
                                                                const std::vector<uint16_t>& dvbPids,
                                                                const std::vector<uint16_t>& teletextPids, FILE* err);

// {"packets": N, "continuity_errors": N, "pes_damaged": N, "segments_dropped": N}
nlohmann::json ReceptionJson(const KelvaneReception& reception);

}  // namespace kelvane::cli
