/*
 * Checks how the PTS of successive pages becomes milliseconds from a time base across PTS wraps.
 * The tests set the base on a channel, start the clock, then write time stamps straight into the
 * channel's assembler, so no packets are parsed. The clock keeps state between pages, which makes
 * the order of pages part of the expectation.
 */
#include "extract/page_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "extract/subtitle_channel.h"

namespace kelvane {
namespace {

struct Page {
    std::optional<int64_t> pts;  // none: the PES header carried no PTS
    // Ticks from the base divided by 90, truncated toward zero: (900000 - 910000) / 90 gives -111.
    int32_t timeMs;
    // Net count after this page; going back across the wrap lowers it, so it can be negative.
    int32_t wrapCount;
};

struct ClockCase {
    const char* name;
    std::optional<int64_t> timeBase;  // none: the program had no first time stamp
    std::vector<Page> pages;
};

TEST(PageClockTest, PageTimesFromTheTimeBase) {
    const int64_t wrap = kPtsPeriod;
    const ClockCase cases[] = {
        {"after the base", 910000, {{1000000, 1000, 0}, {910089, 0, 0}}},
        {"before the base, truncated toward zero", 910000, {{900000, -111, 0}}},
        {"forward across the wrap", wrap - 90000, {{wrap - 45000, 500, 0}, {45000, 1500, 1}, {90000 * 3, 4000, 1}}},
        {"back across the wrap", 45000, {{wrap - 45000, -1000, -1}, {90045000, 1000000, 0}}},
        {"wraps keep counting",
         0,
         {{wrap / 2 - 1, 47721858, 0},
          {wrap - 2, 95443717, 0},
          {wrap / 2 - 3, 143165576, 1},
          {wrap - 10, 190887435, 1},
          {5, 190887435, 2}}},
        {"absent PTS keeps the previous time",
         910000,
         {{1000000, 1000, 0}, {std::nullopt, 1000, 0}, {1090000, 2000, 0}}},
        {"first absent PTS is time 0", 910000, {{std::nullopt, 0, 0}, {1000000, 1000, 0}}},
        {"no base: first PTS is the base", std::nullopt, {{500000, 0, 0}, {590000, 1000, 0}, {410000, -1000, 0}}},
        {"no base, first PES without PTS", std::nullopt, {{std::nullopt, 0, 0}, {700000, 0, 0}, {790000, 1000, 0}}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleChannel channel;
        channel.assembler = std::make_unique<PesAssembler>();
        channel.timeBase = c.timeBase.value_or(kNoTimeBase);
        channel.timeBaseFound = c.timeBase.has_value();
        StartPageClock(channel);
        for (const Page& page : c.pages) {
            // An absent PTS is stored as 0, so only ptsPresent tells it from a real one: taken as
            // real, 0 against base 910000 would give -10111 instead of the previous time.
            channel.assembler->pts = page.pts.value_or(0);
            channel.assembler->ptsPresent = page.pts.has_value();
            EXPECT_EQ(TakePageTime(channel), page.timeMs);
            EXPECT_EQ(PageClockWraps(channel), page.wrapCount);
        }
    }
}

// Page times beyond the 32 bits of IKelvane's time (24.8 days from the base,
// or jumps adding up to it) stay at the end of the range instead of wrapping
// to the other sign; the count of wraps goes on.
TEST(PageClockTest, TimesBeyond32BitsSaturate) {
    // Under half a period, so the nearer way round is also the intended direction.
    const int64_t step = kPtsPeriod / 4;  // 6.6 hours forward, or back, a page
    for (const int64_t direction : {int64_t{1}, int64_t{-1}}) {
        SCOPED_TRACE(direction);
        SubtitleChannel channel;
        channel.assembler = std::make_unique<PesAssembler>();
        channel.timeBase = 0;
        channel.timeBaseFound = true;
        StartPageClock(channel);
        int64_t pts = 0;
        int32_t previous = 0;
        for (int page = 1; page <= 120; ++page) {
            // The mask also brings negative values into range: one step back from 0 becomes three
            // quarters of the period.
            pts = (pts + direction * step) & (kPtsPeriod - 1);
            channel.assembler->pts = pts;
            channel.assembler->ptsPresent = true;
            const int32_t time = TakePageTime(channel);
            const int64_t exact = direction * page * step / 90;
            // Page 90 is exactly 2^31 ms from the base: forward that already saturates, backward
            // it still equals INT32_MIN.
            if (exact > INT32_MAX || exact < INT32_MIN) {
                EXPECT_EQ(time, direction > 0 ? INT32_MAX : INT32_MIN) << page;
            } else {
                EXPECT_EQ(time, exact) << page;
            }
            EXPECT_TRUE(direction > 0 ? time >= previous : time <= previous) << page;
            previous = time;
        }
        // 120 quarter periods make 30 whole ones.
        EXPECT_EQ(PageClockWraps(channel), direction > 0 ? 30 : -30);
    }
}

}  // namespace
}  // namespace kelvane
