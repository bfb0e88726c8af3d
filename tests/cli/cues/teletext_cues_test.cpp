// Cues from the teletext pages of one subtitle page: times, colours and the
// place of the rows.
#include "cues/teletext_cues.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

// The cues as they are handed on.
struct Collected {
    explicit Collected(TeletextCues& cues) {
        cues.OnEnded([this](const TeletextCue& cue) {
            out.push_back(cue.cue);
            rows.push_back(cue.rows);
            numbers.push_back(cue.number);
        });
    }
    std::vector<TextCue> out;
    std::vector<std::vector<int>> rows;
    std::vector<int> numbers;
};

TEST(TeletextCues, EachPageWithRowsIsACueUntilTheNextPage) {
    TeletextCues cues;
    Collected collected(cues);
    cues.AddPage(1000, {{21, 7, "Good evening"}, {23, 3, "and welcome"}});
    cues.AddPage(3000, {});  // erased
    cues.AddPage(4000, {{2, 6, "At the top"}});
    cues.AddPage(5000, {{22, 2, "Replaced"}});
    cues.Finish(9000);
    const std::vector<TextCue>& out = collected.out;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(cues.Count(), 3);
    EXPECT_EQ(collected.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(collected.rows[0], (std::vector<int>{21, 23}));
    EXPECT_EQ(out[0].startMs, 1000);
    EXPECT_EQ(out[0].endMs, 3000);
    ASSERT_EQ(out[0].lines.size(), 2u);
    EXPECT_EQ(out[0].lines[0].text, "Good evening");
    EXPECT_EQ(out[0].lines[0].colour, "");  // white, the default
    EXPECT_EQ(out[0].lines[1].colour, "yellow");
    EXPECT_DOUBLE_EQ(out[0].placement.top, 21 / 25.0);
    EXPECT_DOUBLE_EQ(out[0].placement.bottom, 24 / 25.0);
    EXPECT_FALSE(InUpperHalf(out[0].placement));
    EXPECT_EQ(out[1].endMs, 5000);
    EXPECT_TRUE(InUpperHalf(out[1].placement));
    EXPECT_EQ(out[1].lines[0].colour, "cyan");
    EXPECT_EQ(out[2].startMs, 5000);
    EXPECT_EQ(out[2].endMs, 9000);
    EXPECT_EQ(out[2].lines[0].colour, "lime");
}

TEST(TeletextCues, TheLastCueEndsAtTheEndOrAfterAWhile) {
    TeletextCues atEnd;
    Collected atEndCues(atEnd);
    atEnd.AddPage(1000, {{23, 7, "Last"}});
    atEnd.Finish(1000);
    ASSERT_EQ(atEndCues.out.size(), 1u);
    EXPECT_EQ(atEndCues.out[0].endMs, 1000 + TeletextCues::kLastCueMs);

    TeletextCues cleared;
    Collected clearedCues(cleared);
    cleared.AddPage(1000, {{23, 7, "Gone"}});
    cleared.AddPage(2000, {});
    cleared.Finish(8000);
    ASSERT_EQ(clearedCues.out.size(), 1u);
    EXPECT_EQ(clearedCues.out[0].endMs, 2000);
}

// Times never run back below 0: a cue shown since before 0 starts at 0, one
// shown only before 0 is left out.
TEST(TeletextCues, CuesBeforeZeroStartAtZeroOrAreLeftOut) {
    TeletextCues cues;
    Collected collected(cues);
    cues.AddPage(-3000, {{21, 7, "Gone"}});
    cues.AddPage(-1000, {{21, 7, "Across zero"}});
    cues.AddPage(500, {{21, 7, "After"}});
    cues.Finish(-200);  // no later time known: the last cue lasts a while
    const std::vector<TextCue>& out = collected.out;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(cues.LeftOut(), 1);
    EXPECT_EQ(out[0].lines[0].text, "Across zero");
    EXPECT_EQ(out[0].startMs, 0);
    EXPECT_EQ(out[0].endMs, 500);
    EXPECT_EQ(out[1].startMs, 500);
    EXPECT_EQ(out[1].endMs, 500 + TeletextCues::kLastCueMs);
    EXPECT_EQ(collected.numbers, (std::vector<int>{1, 2})) << "numbered among the cues written";
}

TEST(TeletextCues, ColourNames) {
    const char* expected[8] = {"black", "red", "lime", "yellow", "blue", "magenta", "cyan", ""};
    for (int colour = 0; colour < 8; ++colour) EXPECT_EQ(TeletextCueColour(colour), expected[colour]) << colour;
    EXPECT_EQ(TeletextCueColour(9), "");
}

// The cue files take each cue when its end is known, as the cues keep it:
// moved to 0 when shown since before 0, and not at all when left out.
TEST(TeletextCues, EachCueIsHandedOnWhenItEnds) {
    TeletextCues cues;
    std::vector<TextCue> ended;
    cues.OnEnded([&ended](const TeletextCue& cue) { ended.push_back(cue.cue); });
    cues.AddPage(-3000, {{21, 7, "Gone"}});
    cues.AddPage(-1000, {{21, 7, "Across zero"}});
    EXPECT_TRUE(ended.empty());
    cues.AddPage(500, {{21, 7, "After"}});
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].startMs, 0);
    EXPECT_EQ(ended[0].endMs, 500);
    cues.AddPage(800, {});
    cues.Finish(2000);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].lines[0].text, "After");
    EXPECT_EQ(ended[1].endMs, 800);
}

}  // namespace
}  // namespace kelvane::cli
