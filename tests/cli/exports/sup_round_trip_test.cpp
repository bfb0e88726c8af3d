// .sup files read back by an independent decoder (libavcodec's HDMV PGS
// decoder): every page of the fixtures, and pages built to reach the corners
// of the format (long runs, more than 256 colours, three regions, HD
// colours, objects split over segments).
#include "extraction/page_timeline.h"
#include "extraction/subtitle_extraction.h"
#include "input/stream_programs.h"
#include "output/output_directory.h"
#include "pgs_decoder.h"
#include "program/library_reference.h"
#include "program/program_runner.h"
#include "temp_directory.h"
#include "writers/output_names.h"
#include "writers/page_palette.h"
#include "writers/pgs_segments.h"
#include "writers/pgs_windows.h"
#include "writers/writer_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kelvane::cli::testing {
namespace {

// A page as the writers were given it, with its record once it ended.
struct CapturedPage {
    PageRecord record;
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<PixelBox> windows;
};

class Capture : public PageWriter {
public:
    explicit Capture(std::vector<CapturedPage>& pages) : pages_(pages) {}
    void Started(size_t, PageRecord& record, const ShownPage& page) override {
        const size_t count = static_cast<size_t>(page.bitmap.width) * page.bitmap.height;
        pages_.push_back({record,
                          {page.bitmap.pixels, page.bitmap.pixels + count},
                          page.bitmap.width,
                          page.bitmap.height,
                          PgsWindows(page.regions)});
    }
    void Ended(size_t, const PageRecord& record) override { pages_.back().record = record; }
    void Finish() override {}

private:
    std::vector<CapturedPage>& pages_;
};

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The decoded objects show the page: sizes and places of the windows,
// alpha exact, colours within `tolerance`, and no visible pixel left out.
void ExpectShows(const DecodedSet& set, const std::vector<uint32_t>& pixels, int32_t width,
                 const std::vector<PixelBox>& windows, int tolerance) {
    ASSERT_TRUE(set.output);
    ASSERT_EQ(set.rects.size(), windows.size());
    int64_t covered = 0;
    int64_t errors = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        const DecodedRect& rect = set.rects[i];
        EXPECT_EQ(rect.x, windows[i].x);
        EXPECT_EQ(rect.y, windows[i].y);
        EXPECT_EQ(rect.width, windows[i].width);
        EXPECT_EQ(rect.height, windows[i].height);
        for (int32_t y = 0; y < rect.height && y < windows[i].height; ++y) {
            for (int32_t x = 0; x < rect.width && x < windows[i].width; ++x) {
                const uint32_t want = pixels[static_cast<size_t>(rect.y + y) * width + rect.x + x];
                const uint32_t got = rect.pixels[static_cast<size_t>(y) * rect.width + x];
                bool ok = Channel(got, 24) == Channel(want, 24);
                if (Channel(want, 24) != 0) {
                    ++covered;
                    for (int shift : {0, 8, 16})
                        ok = ok && std::abs(Channel(got, shift) - Channel(want, shift)) <= tolerance;
                }
                errors += ok ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(errors, 0);
    const int64_t visible = std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
    EXPECT_EQ(covered, visible) << "visible pixels outside the windows";
}

struct FixtureCase {
    const char* file;
    uint16_t pid;
    int64_t startTime;  // ffprobe's start_time of the file, 90 kHz
};

class SupFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SupFixtures, EveryPageComesBackWithItsPlaceColoursAndTimes) {
    const FixtureCase& c = GetParam();
    TempDirectory dir;
    const std::string path = Fixture(c.file);
    ExtractorHandle extractor = ScannedExtractor(path);
    ASSERT_TRUE(extractor);
    const Catalogue catalogue = ReferenceCatalogue(path);
    const std::vector<SelectedStream> streams = {{c.pid, ""}};
    WriterContext context;
    context.directory = dir.Path().string();
    context.streams.emplace_back().pid = c.pid;
    context.streams.back().name = "rec";
    context.streams.back().video = ProgramVideo(catalogue, 0);
    std::vector<std::unique_ptr<PageWriter>> writers = MakeWriters({"sup"}, context);
    std::vector<CapturedPage> pages;
    writers.push_back(std::make_unique<Capture>(pages));
    ProgressBar progress(stderr, false);
    ExtractPages(*extractor, streams, {false, TimeOrigin::Timeline, 0, {}}, writers, progress);
    ASSERT_GE(pages.size(), 2u);

    const std::vector<DecodedSet> sets = DecodeSup(ReadBytes(dir / OutputFileName(context.streams[0], "sup")));
    ASSERT_EQ(sets.size(), 1 + 2 * pages.size());
    EXPECT_EQ(sets[0].pts, 0);  // the empty set that anchors the file at time 0
    EXPECT_TRUE(sets[0].rects.empty());
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const CapturedPage& page = pages[i];
        const DecodedSet& show = sets[1 + 2 * i];
        const DecodedSet& clear = sets[2 + 2 * i];
        ASSERT_TRUE(page.record.ptsPresent);
        EXPECT_EQ(page.record.startTicks, static_cast<int64_t>(page.record.pts) - c.startTime);
        EXPECT_EQ(show.pts, page.record.startTicks);
        EXPECT_EQ(show.shownMs, page.record.startMs);
        EXPECT_EQ(clear.pts, page.record.endTicks);
        EXPECT_EQ(clear.shownMs, page.record.endMs);
        EXPECT_TRUE(clear.output);
        EXPECT_TRUE(clear.rects.empty());
        ExpectShows(show, page.pixels, page.width, page.windows, 3);
    }
}

const FixtureCase kFixtures[] = {
    {"h264_mp2_ac3_dvbsub.ts", 0x103, 126000},   {"mpeg2_ac3desc_2subs.ts", 0x102, 129120},
    {"mpeg2_ac3desc_2subs.ts", 0x103, 129120},   {"mpeg2_latm_dvbsub_192.ts", 0x1E3, 127680},
    {"mpeg2_latm_dvbsub_204.ts", 0x1E3, 127680}, {"mpeg2_latm_dvbsub_208.ts", 0x1E3, 127680},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, SupFixtures, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             const std::string file = info.param.file;
                             return file.substr(0, file.find('.')) + "_" + std::to_string(info.param.pid);
                         });

// Built pages: what each shows and where its regions lie.
struct BuiltPage {
    const char* what;
    int32_t width;
    int32_t height;
    std::vector<PixelBox> regions;
    std::vector<uint32_t> pixels;
    size_t windows;  // expected
    int tolerance = 3;
};

uint32_t Pixel(uint32_t alpha, uint32_t r, uint32_t g, uint32_t b) { return alpha << 24 | r << 16 | g << 8 | b; }

BuiltPage Runs() {
    // One line of runs around the code's length limits (63/64, 16383), of the
    // transparent colour and of others, with single and double pixels.
    BuiltPage page{"runs of every length class", 4096, 3, {}, {}, 1};
    page.pixels.assign(4096 * 3, 0);
    const int32_t lengths[] = {1, 2, 3, 63, 64, 65, 200, 1, 1, 2, 3000};
    int32_t x = 0;
    uint32_t colour = 0;
    for (int32_t row = 0; row < 3; ++row) {
        x = 0;
        for (int32_t length : lengths) {
            for (int32_t i = 0; i < length && x < 4096; ++i, ++x)
                page.pixels[static_cast<size_t>(row) * 4096 + x] =
                    colour % 3 == 0 ? 0 : Pixel(255, 40 * (colour % 6), 200, 30 + row);
            ++colour;
        }
    }
    page.regions = {{0, 0, 4096, 3}};
    return page;
}

BuiltPage ManyColours() {
    // 255 colours used 20 times each and 45 used once, each of those one
    // step of green from a frequent one: the rare ones take their neighbour.
    BuiltPage page{"more than 255 colours", 720, 576, {{100, 400, 300, 20}}, {}, 1, 4};
    page.pixels.assign(720 * 576, 0);
    std::vector<uint32_t> colours;
    for (uint32_t k = 0; k < 255; ++k) colours.insert(colours.end(), 20, Pixel(255, k, 80, 128));
    for (uint32_t k = 0; k < 45; ++k) colours.push_back(Pixel(255, k, 81, 128));
    for (size_t i = 0; i < colours.size(); ++i) page.pixels[(400 + i / 300) * 720 + 100 + i % 300] = colours[i];
    return page;
}

BuiltPage ThreeRegions() {
    BuiltPage page{"three regions", 720, 576, {{50, 50, 100, 20}, {60, 300, 200, 30}, {70, 500, 300, 40}}, {}, 2};
    page.pixels.assign(720 * 576, 0);
    for (const PixelBox& box : page.regions)
        for (int32_t y = box.y + 2; y < box.y + box.height - 2; ++y)
            for (int32_t x = box.x + 3; x < box.x + box.width - 3; ++x)
                page.pixels[static_cast<size_t>(y) * 720 + x] = Pixel(x % 2 ? 255 : 128, 250, 250, 10);
    return page;
}

BuiltPage HighDefinition() {
    // BT.709 colours, and an object whose code needs several segments.
    BuiltPage page{"1920 x 1080, object over several segments", 1920, 1080, {{200, 800, 1500, 200}}, {}, 1};
    page.pixels.assign(1920 * 1080, 0);
    uint32_t seed = 1;
    for (int32_t y = 800; y < 1000; ++y)
        for (int32_t x = 200; x < 1700; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t c = (seed >> 16) % 200;
            page.pixels[static_cast<size_t>(y) * 1920 + x] = Pixel(255, c, (c * 7) % 256, (c * 13) % 256);
        }
    return page;
}

TEST(SupEncoding, BuiltPagesComeBackFromTheDecoder) {
    for (const BuiltPage& page : {Runs(), ManyColours(), ThreeRegions(), HighDefinition()}) {
        SCOPED_TRACE(page.what);
        const PageBitmap bitmap{page.pixels.data(), page.width, page.height};
        const std::vector<PixelBox> windows = PgsWindows(page.regions);
        ASSERT_EQ(windows.size(), page.windows);
        const PagePalette palette = BuildPalette(bitmap, windows);
        ASSERT_LE(palette.colours.size(), 256u);
        PgsPage pgs{page.width, page.height, 0, page.height >= 720};
        std::vector<uint8_t> file = PgsShowSet(90000, pgs, windows, palette);
        pgs.compositionNumber = 1;
        const std::vector<uint8_t> clear = PgsClearSet(180000, pgs, windows);
        file.insert(file.end(), clear.begin(), clear.end());
        const std::vector<DecodedSet> sets = DecodeSup(file);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].shownMs, 1000);
        EXPECT_EQ(sets[1].shownMs, 2000);
        EXPECT_TRUE(sets[1].rects.empty());
        ExpectShows(sets[0], page.pixels, page.width, windows, page.tolerance);
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
