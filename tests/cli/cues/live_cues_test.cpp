// Joining the steps of live subtitles into cues.
#include "cues/live_cues.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

struct Page {
    int64_t start;
    int64_t end;
    std::vector<std::string> lines;
};

struct Expected {
    int64_t start;
    int64_t end;
    std::string text;
};

std::vector<TextCue> Pages(const std::vector<Page>& pages) {
    std::vector<TextCue> cues;
    for (const Page& page : pages) {
        TextCue cue;
        cue.startMs = page.start;
        cue.endMs = page.end;
        for (const std::string& line : page.lines) cue.lines.push_back({line, ""});
        cues.push_back(cue);
    }
    return cues;
}

std::vector<Expected> Joined(const std::vector<Page>& pages, LiveCues mode) {
    std::vector<Expected> out;
    for (const TextCue& cue : JoinLiveSteps(Pages(pages), mode)) out.push_back({cue.startMs, cue.endMs, CueText(cue)});
    return out;
}

bool operator==(const Expected& a, const Expected& b) {
    return a.start == b.start && a.end == b.end && a.text == b.text;
}

void PrintTo(const Expected& e, std::ostream* os) { *os << e.start << "-" << e.end << " \"" << e.text << "\""; }

// Word by word, the second row starting while the first stays.
const std::vector<Page> kLiveSubtitle = {
    {1000, 1400, {"The"}},
    {1400, 1800, {"The ferry"}},
    {1800, 2300, {"The ferry leaves"}},
    {2300, 2900, {"The ferry leaves", "at seven."}},
    {2900, 5900, {"The ferry leaves", "at seven."}},
};

TEST(LiveCues, WordByWordStepsBecomeOneCueFromTheFirstWord) {
    EXPECT_EQ(Joined(kLiveSubtitle, LiveCues::Finished),
              (std::vector<Expected>{{1000, 5900, "The ferry leaves\nat seven."}}));
}

TEST(LiveCues, GrowingKeepsEveryStepButNotRepeats) {
    EXPECT_EQ(Joined(kLiveSubtitle, LiveCues::Growing),
              (std::vector<Expected>{{1000, 1400, "The"},
                                     {1400, 1800, "The ferry"},
                                     {1800, 2300, "The ferry leaves"},
                                     {2300, 5900, "The ferry leaves\nat seven."}}));
}

TEST(LiveCues, PagesThatDoNotContinueStayApart) {
    struct Case {
        const char* what;
        std::vector<Page> pages;
        std::vector<Expected> cues;
    };
    const Case cases[] = {
        {"a clear between the steps",
         {{0, 800, {"Wait"}}, {1000, 2000, {"Wait for me"}}},
         {{0, 800, "Wait"}, {1000, 2000, "Wait for me"}}},
        {"the page time-out ended the first page",
         {{0, 5000, {"Wait"}}, {9000, 9500, {"Wait"}}},
         {{0, 5000, "Wait"}, {9000, 9500, "Wait"}}},
        {"a new subtitle replaces the page",
         {{0, 1000, {"Wait for me"}}, {1000, 2000, {"at the harbour."}}},
         {{0, 1000, "Wait for me"}, {1000, 2000, "at the harbour."}}},
        {"the text shrinks",
         {{0, 1000, {"Wait for me"}}, {1000, 2000, {"Wait"}}},
         {{0, 1000, "Wait for me"}, {1000, 2000, "Wait"}}},
        {"a new subtitle after a finished live one",
         {{0, 500, {"Yes"}}, {500, 1000, {"Yes sir."}}, {1000, 1500, {"No"}}},
         {{0, 1000, "Yes sir."}, {1000, 1500, "No"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.pages, LiveCues::Finished), c.cues) << c.what;
}

TEST(LiveCues, RowBreaksAndSpacesDoNotMatterForContinuing) {
    EXPECT_EQ(
        Joined({{0, 500, {"Tonight we", "travel"}}, {500, 900, {"Tonight  we travel", "north"}}}, LiveCues::Finished),
        (std::vector<Expected>{{0, 900, "Tonight  we travel\nnorth"}}));
}

}  // namespace
}  // namespace kelvane::cli
