#include "terminal/progress_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kelvane::cli {
namespace {

TEST(ProgressBarTest, TheLineFitsTheTerminal) {
    const struct {
        int columns;
        int32_t perMille;
        size_t pages;
        const char* line;
        const char* part = "";
    } cases[] = {
        {40, 420, 7, "[########.............]  42.0%  7 pages"},
        {80, 0, 0, "[..................................................]   0.0%  0 pages"},
        {80, 1000, 1, "[##################################################] 100.0%  1 page"},
        {200, 500, 12, "[#########################.........................]  50.0%  12 pages"},
        {40, 1000, 123456, "[################] 100.0%  123456 pages"},
        {40, -5, 3, "[.....................]   0.0%  3 pages"},
        {40, 1200, 3, "[#####################] 100.0%  3 pages"},
        {28, 420, 7, " 42.0%  7 pages"},
        {10, 420, 7, " 42.0%  7"},
        {0, 420, 7, ""},
        {60, 420, 7, "[##########................]  42.0%  7 pages  recording 2/5", "recording 2/5"},
        {40, 420, 7, " 42.0%  7 pages  recording 2/5", "recording 2/5"},
    };
    for (const auto& c : cases) {
        std::string line = ProgressLine(c.columns, c.perMille, c.pages, c.part);
        EXPECT_EQ(line, c.line) << c.columns << " columns";
        EXPECT_LT(static_cast<int>(line.size()), std::max(c.columns, 1)) << line;
    }
}

// A progress bar drawing into memory on a clock the test moves.
class ProgressBarClockTest : public ::testing::Test {
protected:
    void SetUp() override { stream = open_memstream(&buffer, &size); }
    void TearDown() override {
        std::fclose(stream);
        std::free(buffer);
    }

    std::string Drawn() {
        std::fflush(stream);
        return std::string(buffer, size);
    }
    size_t Redraws() {
        std::string drawn = Drawn();
        return static_cast<size_t>(std::count(drawn.begin(), drawn.end(), '\r'));
    }

    int64_t now = 0;
    FILE* stream = nullptr;
    char* buffer = nullptr;
    size_t size = 0;
};

TEST_F(ProgressBarClockTest, RedrawsAtMostTenTimesASecond) {
    ProgressBar bar(
        stream, true, [] { return 40; }, [this] { return now; });
    const struct {
        int64_t timeMs;
        int32_t perMille;
        size_t pages;
        size_t redraws;  // after the update
    } steps[] = {
        {0, 0, 0, 1},    {50, 10, 0, 1},  {99, 20, 1, 1},  {100, 30, 1, 2},  {150, 40, 1, 2},
        {199, 40, 1, 2}, {400, 30, 1, 2}, {401, 50, 2, 3}, {5000, 50, 2, 3}, {5001, 60, 2, 4},
    };
    for (const auto& step : steps) {
        now = step.timeMs;
        bar.Update(step.perMille, step.pages);
        EXPECT_EQ(Redraws(), step.redraws) << "at " << step.timeMs << " ms";
    }
    EXPECT_NE(Drawn().find("\r[......................]   3.0%  1 page\x1b[K\r"), std::string::npos) << Drawn();
}

TEST_F(ProgressBarClockTest, FinishShowsTheLastValuesAndEndsTheLine) {
    ProgressBar bar(
        stream, true, [] { return 40; }, [this] { return now; });
    bar.Update(0, 0);
    now = 10;
    bar.Update(1000, 3);
    bar.Finish();
    EXPECT_EQ(Drawn(),
              "\r[.....................]   0.0%  0 pages\x1b[K"
              "\r[#####################] 100.0%  3 pages\x1b[K\n");
    bar.Finish();
    EXPECT_EQ(Redraws(), 2u);
}

// The recordings of a run share the bar: each takes its share of it, its
// pages add to those before, and the line names it.
TEST_F(ProgressBarClockTest, PartsShareTheBar) {
    ProgressBar bar(
        stream, true, [] { return 70; }, [this] { return now; });
    bar.StartPart(0, 2, 0, 250);
    bar.Update(1000, 4);
    bar.Finish();
    bar.StartPart(1, 2, 250, 1000);
    now = 1000;
    bar.Update(500, 3);
    bar.Finish();
    EXPECT_EQ(Drawn(),
              "\r[#########...........................]  25.0%  4 pages  recording 1/2\x1b[K\n"
              "\r[######################..............]  62.5%  7 pages  recording 2/2\x1b[K\n");
}

TEST_F(ProgressBarClockTest, ADisabledBarDrawsNothing) {
    ProgressBar bar(
        stream, false, [] { return 40; }, [this] { return now; });
    bar.Update(500, 2);
    bar.Finish();
    EXPECT_EQ(Drawn(), "");
}

}  // namespace
}  // namespace kelvane::cli
