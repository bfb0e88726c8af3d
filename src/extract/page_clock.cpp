#include "extract/page_clock.h"

#include <algorithm>
#include <cstdint>

#include "extract/subtitle_channel.h"

namespace kelvane {

namespace {

int64_t FloorDivide(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

void StartPageClock(SubtitleChannel& channel) {
    channel.lastPts = channel.timeBase;
    channel.unwrappedPts = channel.timeBase;
    channel.lastPageTime = 0;
}

int32_t TakePageTime(SubtitleChannel& channel) {
    return TakePageTimeAt(channel, channel.assembler->ptsPresent, channel.assembler->pts);
}

int32_t TakePageTimeAt(SubtitleChannel& channel, bool ptsPresent, int64_t ptsValue) {
    if (!ptsPresent) {
        return channel.lastPageTime;
    }
    const int64_t pts = ptsValue & (kPtsPeriod - 1);
    if (!channel.timeBaseFound) {
        channel.timeBase = pts;
        channel.timeBaseFound = true;
        StartPageClock(channel);
    }
    int64_t step = (pts - channel.lastPts) & (kPtsPeriod - 1);
    if (step >= kPtsPeriod / 2) {
        step -= kPtsPeriod;
    }
    channel.unwrappedPts += step;
    channel.lastPts = pts;
    // Milliseconds beyond 32 bits (24.8 days from the base, or jumps that
    // add up to it) stay at the largest or smallest time instead of wrapping.
    const int64_t ms = (channel.unwrappedPts - channel.timeBase) / 90;
    channel.lastPageTime = static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
    return channel.lastPageTime;
}

int32_t PageClockWraps(const SubtitleChannel& channel) {
    return static_cast<int32_t>(FloorDivide(channel.unwrappedPts, kPtsPeriod));
}

}  // namespace kelvane
