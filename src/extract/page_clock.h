// Page times in milliseconds from a channel's time base, counted on across
// the wrap of the 33-bit 90 kHz clock.
#pragma once

#include <cstdint>

namespace kelvane {

struct SubtitleChannel;

// Period of the 33-bit presentation time stamps, in 90 kHz ticks.
constexpr int64_t kPtsPeriod = int64_t{1} << 33;

// Starts the channel's page clock at its time base.
void StartPageClock(SubtitleChannel& channel);

// The time of the page decoded from the channel's completed PES packet: the
// step from the last PES time stamp, taken modulo 2^33 into -2^32 to
// 2^32 - 1, moves the unwrapped time stamp; the time is that minus the time
// base, divided by 90 and truncated, held to the 32-bit range. A PES without
// PTS keeps the previous page time; without a time base the first PTS
// becomes it.
int32_t TakePageTime(SubtitleChannel& channel);

// The same for a page whose time stamp is pts when ptsPresent (a teletext
// page carries the time of its header's PES packet, not of the last one).
int32_t TakePageTimeAt(SubtitleChannel& channel, bool ptsPresent, int64_t pts);

// The number of multiples of 2^33 that the channel's unwrapped time stamp
// has passed: 0 from the start of the page clock until a page crosses the
// wrap, negative once pages went back across it.
int32_t PageClockWraps(const SubtitleChannel& channel);

}  // namespace kelvane
