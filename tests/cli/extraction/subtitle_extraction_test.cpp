#include "allocation_meter.h"
#include "cli_error.h"
#include "commands.h"
#include "extraction/subtitle_extraction.h"
#include "fake_extractor.h"
#include "png_reader.h"
#include "temp_directory.h"
#include "text/hex_text.h"
#include "writers/writer_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelvane::cli {
namespace {

using testing::FakeExtractor;
using testing::ScriptedAnswer;
using testing::TempDirectory;

constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 8;

// A display set whose page shows one opaque block at (x, y), size w x h.
ScriptedAnswer Shown(uint32_t pid, int32_t timeMs, uint8_t timeOut, int32_t x, int32_t y, int32_t w, int32_t h) {
    ScriptedAnswer answer;
    answer.pid = pid;
    answer.timeMs = timeMs;
    answer.pageTimeOut = timeOut;
    answer.width = kWidth;
    answer.height = kHeight;
    answer.pixels.assign(size_t(kWidth) * kHeight, 0x00ABCDEF);
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t col = x; col < x + w; ++col)
            answer.pixels[size_t(row) * kWidth + col] = 0xFF000000u | uint32_t(row * 16 + col);
    return answer;
}

ScriptedAnswer Cleared(uint32_t pid, int32_t timeMs) {
    ScriptedAnswer answer;
    answer.pid = pid;
    answer.timeMs = timeMs;
    answer.pageCleared = 1;
    answer.width = kWidth;
    answer.height = kHeight;
    answer.pixels.assign(size_t(kWidth) * kHeight, 0);
    return answer;
}

ScriptedAnswer WithResult(ScriptedAnswer answer, HRESULT result) {
    answer.result = result;
    return answer;
}

// Every page of each stream as the writers get it at its end.
class PageRecorder : public PageWriter {
public:
    explicit PageRecorder(std::vector<std::vector<PageRecord>>& pages) : pages_(pages) {}
    void Started(size_t, PageRecord&, const ShownPage&) override {}
    void Ended(size_t stream, const PageRecord& record) override {
        if (pages_.size() <= stream) pages_.resize(stream + 1);
        pages_[stream].push_back(record);
    }
    void Finish() override {}

private:
    std::vector<std::vector<PageRecord>>& pages_;
};

struct Extracted {
    std::vector<PageTimeline> timelines;
    std::vector<std::vector<PageRecord>> pages;  // per stream
};

WriterContext Context(const std::string& directory, const std::vector<SelectedStream>& streams) {
    WriterContext context;
    context.directory = directory;
    for (const SelectedStream& stream : streams) {
        WriterStream& named = context.streams.emplace_back();
        named.pid = stream.pid;
        named.language = stream.language;
        named.name = "rec." + HexText(stream.pid, 4);
    }
    return context;
}

class SubtitleExtractionTest : public ::testing::Test {
protected:
    Extracted Run(const std::vector<SelectedStream>& streams, bool greyscale = false,
                  const std::vector<std::string>& formats = {"png"}, int64_t delayMs = 0) {
        ProgressBar progress(stderr, false);
        Extracted run;
        run.pages.resize(streams.size());
        auto writers = MakeWriters(formats, Context(dir.Path().string(), streams));
        writers.push_back(std::make_unique<PageRecorder>(run.pages));
        run.timelines = ExtractPages(fake, streams, {greyscale, TimeOrigin::Program, delayMs, {}}, writers, progress);
        return run;
    }

    FakeExtractor fake;
    TempDirectory dir;
};

TEST_F(SubtitleExtractionTest, WritesEachShownDisplaySetWithItsTimes) {
    ScriptedAnswer budget;
    budget.result = E_TIME_BUDGET_EXCEEDED;
    fake.answers = {
        Shown(0x102, 1000, 5, 2, 3, 4, 2),
        budget,
        WithResult(Shown(0x103, 1500, 4, 0, 0, 1, 1), KELVANE_NO_END_OF_DISPLAY_SET),
        Cleared(0x102, 2600),
        WithResult(Cleared(0x103, 1300), KELVANE_NOT_SUBTITLE_DATA),
        // The same display set completed; its time-out came with the first part.
        Shown(0x103, 1500, 0, 10, 6, 6, 2),
        Shown(0x102, 4000, 5, 0, 0, 16, 8),
    };
    const Extracted run = Run({{0x102, "eng"}, {0x103, "fra"}}, true);

    EXPECT_EQ(fake.registeredPids, (std::vector<int32_t>{0x102, 0x103}));
    EXPECT_EQ(fake.greyscaleFlags, (std::vector<int32_t>{1, 1}));
    ASSERT_EQ(run.timelines.size(), 2u);
    const struct {
        size_t stream;
        size_t page;
        int64_t start;
        int64_t end;
        int timeOut;
        PixelBox box;
        const char* file;
    } expected[] = {
        {0, 0, 1000, 2600, 5, {2, 3, 4, 2}, "rec.0x0102/0001.png"},
        {0, 1, 4000, 9000, 5, {0, 0, 16, 8}, "rec.0x0102/0002.png"},
        {1, 0, 1500, 5500, 4, {10, 6, 6, 2}, "rec.0x0103/0001.png"},
    };
    EXPECT_EQ(run.pages[0].size(), 2u);
    EXPECT_EQ(run.pages[1].size(), 1u);
    for (const auto& e : expected) {
        const PageRecord& page = run.pages[e.stream].at(e.page);
        EXPECT_EQ(page.startMs, e.start) << e.file;
        EXPECT_EQ(page.endMs, e.end) << e.file;
        EXPECT_EQ(page.pageTimeOut, e.timeOut) << e.file;
        EXPECT_EQ(page.box.x, e.box.x) << e.file;
        EXPECT_EQ(page.box.y, e.box.y) << e.file;
        EXPECT_EQ(page.box.width, e.box.width) << e.file;
        EXPECT_EQ(page.box.height, e.box.height) << e.file;
        EXPECT_EQ(page.pageWidth, kWidth) << e.file;
        EXPECT_EQ(page.pageHeight, kHeight) << e.file;
        EXPECT_EQ(page.file, e.file);
        testing::RgbaImage image = testing::ReadPng(dir / e.file);
        ASSERT_TRUE(image.ok) << e.file;
        EXPECT_EQ(image.width, uint32_t(e.box.width)) << e.file;
        EXPECT_EQ(image.height, uint32_t(e.box.height)) << e.file;
        // The block's pixels carry their page position in the blue byte.
        EXPECT_EQ(image.rgba[2], uint8_t(e.box.y * 16 + e.box.x)) << e.file;
        EXPECT_EQ(image.rgba[3], 0xFF) << e.file;
    }
    // Each stream's images in its folder, nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "rec.0x0102"),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(SubtitleExtractionTest, WithoutEndOfDisplaySetANewTimeStampEndsTheSet) {
    fake.answers = {
        WithResult(Shown(0x102, 1000, 3, 1, 1, 2, 2), KELVANE_NO_END_OF_DISPLAY_SET),
        WithResult(Shown(0x102, 1000, 0, 1, 1, 4, 4), KELVANE_NO_END_OF_DISPLAY_SET),
        WithResult(Cleared(0x102, 2500), KELVANE_NO_END_OF_DISPLAY_SET),
        WithResult(Shown(0x102, 3000, 6, 0, 0, 3, 1), KELVANE_NO_END_OF_DISPLAY_SET),
    };
    const Extracted run = Run({{0x102, "eng"}});
    const std::vector<PageRecord>& pages = run.pages[0];
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].startMs, 1000);
    EXPECT_EQ(pages[0].endMs, 2500);
    EXPECT_EQ(pages[0].box.width, 4);  // the set as its last segments left it
    EXPECT_EQ(pages[0].pageTimeOut, 3);
    EXPECT_EQ(pages[1].startMs, 3000);
    EXPECT_EQ(pages[1].endMs, 9000);  // the end of the file: start plus time-out
    EXPECT_EQ(pages[1].box.width, 3);
    testing::RgbaImage image = testing::ReadPng(dir / "rec.0x0102/0001.png");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 4u);
    EXPECT_TRUE(testing::ReadPng(dir / "rec.0x0102/0002.png").ok);
}

TEST_F(SubtitleExtractionTest, AFailureOtherThanTheEndOfTheFileIsAnError) {
    ScriptedAnswer failure;
    failure.result = E_NOTIMPL;
    fake.answers = {failure};
    try {
        Run({{0x102, "eng"}});
        FAIL() << "no error";
    } catch (const CliError& error) {
        EXPECT_STREQ(error.what(), "subtitle extraction failed (E_NOTIMPL)");
    }
}

// A packet the library could not decode for lack of memory loses its display
// set only: the stream's later pages and the other streams still come.
TEST_F(SubtitleExtractionTest, APacketWithoutMemoryIsCountedAndTheRunGoesOn) {
    ScriptedAnswer noMemory;
    noMemory.result = E_OUTOFMEMORY;
    noMemory.pid = 0x102;
    // Refusals with no decoded display set of their stream between them are
    // one lost page; another stream's page does not end the loss.
    fake.answers = {Shown(0x102, 100, 9, 0, 0, 2, 2), noMemory, noMemory, Shown(0x103, 300, 9, 1, 1, 2, 2), noMemory,
                    Shown(0x102, 500, 9, 0, 0, 3, 3), noMemory};
    const Extracted run = Run({{0x102, ""}, {0x103, ""}});
    ASSERT_EQ(run.timelines.size(), 2u);
    EXPECT_EQ(run.pages[0].size(), 2u);
    EXPECT_EQ(run.timelines[0].Undecoded(), 4);
    EXPECT_EQ(run.timelines[0].LostPages(), 2);
    EXPECT_EQ(run.pages[1].size(), 1u);
    EXPECT_EQ(run.timelines[1].Undecoded(), 0);
    EXPECT_EQ(run.timelines[1].LostPages(), 0);
}

// The run names the streams that lost pages at its end and exits 1.
TEST_F(SubtitleExtractionTest, ALostPageIsNamedAndFailsTheRun) {
    ScriptedAnswer noMemory;
    noMemory.result = E_OUTOFMEMORY;
    noMemory.pid = 0x103;
    fake.streams = {testing::SubtitleStream(0x102, "eng"), testing::SubtitleStream(0x103, "fra")};
    fake.answers = {Shown(0x102, 100, 9, 0, 0, 2, 2), noMemory, Shown(0x103, 300, 9, 1, 1, 2, 2)};
    TempDirectory capture;
    ExtractOptions options;
    options.file = capture / "fake.ts";
    std::fclose(std::fopen(options.file.c_str(), "w"));
    options.directory = dir.Path().string();
    options.quiet = true;
    FILE* err = std::fopen((capture / "err").c_str(), "w+");
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(RunExtract(fake, options, stdout, err), 1);
    std::rewind(err);
    char text[512] = {};
    std::fread(text, 1, sizeof text - 1, err);
    std::fclose(err);
    EXPECT_STREQ(text,
                 "kelvane: warning: PID 0x0103: 1 page lost: 1 subtitle packet could not be decoded for lack of "
                 "memory\n");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "fake.json"));
}

// A display set left open (its end not signalled) keeps what its writers
// need of the page, not the page: 40 streams of 720 x 576 pages showing a
// small block each hold far less than one page a stream.
TEST_F(SubtitleExtractionTest, OpenDisplaySetsKeepLessThanTheirPages) {
    constexpr int32_t kPageWidth = 720, kPageHeight = 576;
    std::vector<SelectedStream> streams;
    for (uint16_t i = 0; i < 40; ++i) {
        const uint16_t pid = static_cast<uint16_t>(0x200 + i);
        streams.push_back({pid, ""});
        ScriptedAnswer open;
        open.result = KELVANE_NO_END_OF_DISPLAY_SET;
        open.pid = pid;
        open.timeMs = 1000;
        open.width = kPageWidth;
        open.height = kPageHeight;
        open.pixels.assign(size_t(kPageWidth) * kPageHeight, 0);
        for (int32_t y = 500; y < 540; ++y)
            for (int32_t x = 100; x < 400; ++x) open.pixels[size_t(y) * kPageWidth + x] = 0xFFFFFFFFu;
        fake.answers.push_back(std::move(open));
    }
    const testing::AllocationPeak peak;
    const Extracted run = Run(streams);
    const size_t pageBytes = size_t(kPageWidth) * kPageHeight * 4;
    EXPECT_LT(peak.Bytes(), 4 * pageBytes);
    ASSERT_EQ(run.timelines.size(), streams.size());
    for (const std::vector<PageRecord>& pages : run.pages) EXPECT_EQ(pages.size(), 1u);
}

// With a delay that moves pages before 0, times never run back: a page shown
// since before 0 starts at 0 and ends where it ends, one shown only before 0
// is left out; the .sup's time stamps follow.
TEST_F(SubtitleExtractionTest, PagesBeforeZeroStartAtZeroOrAreLeftOut) {
    fake.answers = {Shown(0x102, 100, 9, 0, 0, 2, 2), Shown(0x102, 600, 9, 1, 1, 2, 2), Cleared(0x102, 1500),
                    Shown(0x102, 1800, 9, 0, 0, 3, 3)};
    const Extracted run = Run({{0x102, ""}}, false, {"png", "sup"}, -1000);
    ASSERT_EQ(run.timelines.size(), 1u);
    const std::vector<PageRecord>& pages = run.pages[0];
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(run.timelines[0].LeftOut(), 1);  // 100 ms to 600 ms, -900 to -400
    EXPECT_EQ(pages[0].startMs, 0);            // 600 ms to 1500 ms, -400 to 500
    EXPECT_EQ(pages[0].endMs, 500);
    EXPECT_EQ(pages[0].box.x, 1);
    EXPECT_EQ(pages[0].file, "rec.0x0102/0001.png");
    EXPECT_EQ(pages[1].startMs, 800);
    EXPECT_EQ(pages[1].endMs, 800 + 9000);
    // Every presentation composition of the .sup: PTS that never go back.
    std::ifstream sup(dir.Path() / "rec.0x0102.sup", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(sup)), std::istreambuf_iterator<char>());
    uint32_t last = 0;
    size_t sets = 0;
    for (size_t at = 0; at + 13 <= bytes.size(); at += 13 + (size_t(bytes[at + 11]) << 8 | bytes[at + 12])) {
        ASSERT_EQ(bytes[at], 'P');
        const uint32_t pts = uint32_t(bytes[at + 2]) << 24 | uint32_t(bytes[at + 3]) << 16 |
                             uint32_t(bytes[at + 4]) << 8 | bytes[at + 5];
        EXPECT_GE(pts, last);
        last = pts;
        sets += bytes[at + 10] == 0x16;
    }
    EXPECT_EQ(sets, 5u);  // the set at 0, then a show and a clear per page
    EXPECT_EQ(last, uint32_t(800 + 9000) * 90);
}

// A stop (a signal) ends the reading where it is: what is not read yet is
// not asked for, a display set left open completes, and a page still shown
// ends at the latest time read on any stream when that is after its start
// (by its time-out when that comes first), else by its time-out; the .sup
// ends with the clear of each page.
TEST(SubtitleExtractionStopTest, AStopEndsThePagesShownAtTheTimeReached) {
    const struct {
        uint8_t timeOut;  // of the first stream's page, shown from 1000 ms
        int64_t end;
    } cases[] = {{5, 2500}, {1, 2000}, {0, 2500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.timeOut));
        FakeExtractor fake;
        TempDirectory dir;
        fake.answers = {Shown(0x102, 1000, c.timeOut, 0, 0, 2, 2),
                        WithResult(Shown(0x103, 2500, 10, 1, 1, 2, 2), KELVANE_NO_END_OF_DISPLAY_SET),
                        Shown(0x102, 4000, 5, 0, 0, 3, 3)};
        const std::vector<SelectedStream> streams = {{0x102, ""}, {0x103, ""}};
        ProgressBar progress(stderr, false);
        std::vector<std::vector<PageRecord>> pages(streams.size());
        auto writers = MakeWriters({"png", "sup"}, Context(dir.Path().string(), streams));
        writers.push_back(std::make_unique<PageRecorder>(pages));
        int reads = 0;
        const ExtractSettings settings{false, TimeOrigin::Program, 0, {}, nullptr, [&reads] { return reads++ == 2; }};
        ExtractPages(fake, streams, settings, writers, progress);
        ASSERT_EQ(pages[0].size(), 1u);
        EXPECT_EQ(pages[0][0].endMs, c.end);
        ASSERT_EQ(pages[1].size(), 1u);
        EXPECT_EQ(pages[1][0].startMs, 2500);
        EXPECT_EQ(pages[1][0].endMs, 12500);
        // The .sup: the set at 0, the page shown and its clear at its end.
        std::ifstream sup(dir.Path() / "rec.0x0102.sup", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(sup)), std::istreambuf_iterator<char>());
        std::vector<uint32_t> compositions;
        for (size_t at = 0; at + 13 <= bytes.size(); at += 13 + (size_t(bytes[at + 11]) << 8 | bytes[at + 12])) {
            ASSERT_EQ(bytes[at], 'P');
            if (bytes[at + 10] == 0x16)
                compositions.push_back(uint32_t(bytes[at + 2]) << 24 | uint32_t(bytes[at + 3]) << 16 |
                                       uint32_t(bytes[at + 4]) << 8 | bytes[at + 5]);
        }
        EXPECT_EQ(compositions, (std::vector<uint32_t>{0, 1000 * 90, uint32_t(c.end) * 90}));
    }
}

TEST_F(SubtitleExtractionTest, AShownPageWithoutVisiblePixelsMakesNoImage) {
    ScriptedAnswer invisible = Cleared(0x102, 500);
    invisible.pageCleared = 0;
    fake.answers = {Shown(0x102, 100, 9, 0, 0, 2, 2), invisible};
    const Extracted run = Run({{0x102, ""}});
    ASSERT_EQ(run.pages[0].size(), 1u);
    EXPECT_EQ(run.pages[0][0].endMs, 500);
}

}  // namespace
}  // namespace kelvane::cli
