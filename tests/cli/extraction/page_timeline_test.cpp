#include "extraction/page_timeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelvane::cli {
namespace {

// A display set of one stream: its time and whether it shows something.
struct DisplaySet {
    int64_t timeMs;
    bool shows;
    int pageTimeOut;
};

struct TimelineCase {
    const char* what;
    std::vector<DisplaySet> sets;
    std::vector<std::pair<int64_t, int64_t>> pages;  // start, end
};

TEST(PageTimelineTest, PageEndsAtTheNextDisplaySetOrItsTimeOut) {
    const TimelineCase cases[] = {
        {"a clear before the time-out ends the page", {{1410, true, 5}, {3010, false, 5}}, {{1410, 3010}}},
        {"the time-out comes before the clear", {{1000, true, 2}, {4000, false, 2}}, {{1000, 3000}}},
        {"the next page ends the page shown", {{1000, true, 10}, {2500, true, 10}}, {{1000, 2500}, {2500, 12500}}},
        {"the last page ends by its time-out at the end of the file", {{7000, true, 3}}, {{7000, 10000}}},
        {"a time-out of 0 leaves the end to the next display set", {{1000, true, 0}, {9000, false, 0}}, {{1000, 9000}}},
        {"a time-out of 0 at the end of the file ends at the start", {{1000, true, 0}}, {{1000, 1000}}},
        {"a display set earlier than the start does not end before it",
         {{5000, true, 4}, {100, false, 4}},
         {{5000, 5000}}},
        {"clears alone make no page", {{100, false, 5}, {200, false, 5}}, {}},
    };
    for (const TimelineCase& c : cases) {
        PageTimeline timeline(0x103);
        std::vector<PageRecord> ended;  // each page as its end is known
        for (const DisplaySet& set : c.sets) {
            if (timeline.EndShownPage(set.timeMs)) ended.push_back(timeline.Last());
            if (set.shows) timeline.StartPage(set.timeMs, set.pageTimeOut, PixelBox{0, 0, 1, 1});
        }
        if (timeline.Finish()) ended.push_back(timeline.Last());
        EXPECT_EQ(timeline.PageCount(), static_cast<int>(c.pages.size())) << c.what;
        ASSERT_EQ(ended.size(), c.pages.size()) << c.what;
        for (size_t i = 0; i < c.pages.size(); ++i) {
            EXPECT_EQ(ended[i].startMs, c.pages[i].first) << c.what;
            EXPECT_EQ(ended[i].endMs, c.pages[i].second) << c.what;
            EXPECT_EQ(ended[i].number, static_cast<int>(i) + 1) << c.what;
            EXPECT_EQ(ended[i].pid, 0x103u) << c.what;
        }
    }
}

}  // namespace
}  // namespace kelvane::cli
