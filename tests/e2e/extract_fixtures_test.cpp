// Subtitle extraction from the real fixtures, as a host does it: every page
// of a stream in order, with the page times an independent decoder gives
// (ffprobe 5.1: subtitle PES time stamps relative to the earliest first time
// stamp of the analysed video and audio streams of the program).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/library_host.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

struct ExpectedPage {
    uint16_t pid;
    int64_t pts;       // PES time stamp as ffprobe lists it
    uint32_t cleared;  // an empty page that clears the one before
};

struct FixtureCase {
    const char* file;
    std::vector<uint16_t> pids;  // registered in this order
    int64_t timeBase;            // earliest first time stamp of the program's analysed streams
    std::vector<ExpectedPage> pages;
};

struct Delivered {
    HRESULT result;
    uint32_t pid;
    int32_t timeMs;
    uint32_t cleared;
    int32_t width;
    int32_t height;
    int32_t progress;
    uint64_t visiblePixels;
    uint64_t pixelDigest;

    bool operator==(const Delivered&) const = default;
};

void PrintTo(const Delivered& d, std::ostream* os) {
    *os << "{result " << d.result << ", pid " << d.pid << ", " << d.timeMs << " ms, cleared " << d.cleared << ", "
        << d.width << "x" << d.height << ", visible " << d.visiblePixels << "}";
}

// GetNextSubtitle until the end of the file; time-budget results go on.
std::vector<Delivered> ExtractAll(IKelvane* kelvane) {
    std::vector<Delivered> pages;
    for (;;) {
        NextSubtitle marks;
        marks.timeMs = INT32_MIN;
        const NextSubtitle next = ReadNextSubtitle(kelvane, marks);
        const HRESULT result = next.result;
        const uint32_t* bitmap = next.bitmap;
        Delivered d{};
        d.pid = next.pid;
        d.timeMs = next.timeMs;
        d.cleared = next.pageCleared;
        d.width = next.width;
        d.height = next.height;
        d.progress = next.progress;
        if (result == E_TIME_BUDGET_EXCEEDED) {
            continue;
        }
        if (result == E_FAIL) {
            return pages;
        }
        d.result = result;
        EXPECT_NE(bitmap, nullptr);
        if (bitmap == nullptr || d.width <= 0 || d.height <= 0) {
            return pages;
        }
        uint64_t digest = 1469598103934665603ull;
        for (int64_t i = 0; i < int64_t{d.width} * d.height; ++i) {
            if ((bitmap[i] >> 24) != 0) {
                ++d.visiblePixels;
                digest = (digest ^ (bitmap[i] + static_cast<uint64_t>(i))) * 1099511628211ull;
            }
        }
        d.pixelDigest = digest;
        pages.push_back(d);
    }
}

IKelvane* OpenScanned(const LibraryHost& host, const std::wstring& path) {
    IKelvane* kelvane = host.NewObject();
    if (kelvane == nullptr) {
        return nullptr;
    }
    const HRESULT scan = kelvane->OpenFile(path.c_str()) == S_OK ? kelvane->ScanFile() : E_FAIL;
    EXPECT_TRUE(scan == S_OK || scan == E_SCAN_INCOMPLETE) << std::hex << scan;
    return kelvane;
}

class ExtractFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ExtractFixtures, PagesInOrderWithTheirTimesAndTheSameAfterRewind) {
    const FixtureCase& c = GetParam();
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "/" + c.file;
    IKelvane* kelvane = OpenScanned(host, std::wstring(path.begin(), path.end()));
    ASSERT_NE(kelvane, nullptr);
    for (uint16_t pid : c.pids) {
        ASSERT_EQ(kelvane->AddSubtitleStream(pid, 0, 0), S_OK);
    }

    const std::vector<Delivered> first = ExtractAll(kelvane);
    ASSERT_EQ(first.size(), c.pages.size());
    int32_t lastProgress = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        const Delivered& d = first[i];
        const ExpectedPage& e = c.pages[i];
        EXPECT_EQ(d.result, S_OK);
        EXPECT_EQ(d.pid, e.pid);
        EXPECT_EQ(d.timeMs, (e.pts - c.timeBase) / 90);
        EXPECT_EQ(d.cleared, e.cleared);
        EXPECT_EQ(d.visiblePixels == 0, e.cleared == 1);
        EXPECT_EQ(d.width, 720);
        EXPECT_EQ(d.height, 576);
        EXPECT_GE(d.progress, lastProgress);
        EXPECT_LE(d.progress, 1000);
        lastProgress = d.progress;
    }
    // The end of the file stays the end until Rewind.
    EXPECT_TRUE(ExtractAll(kelvane).empty());

    ASSERT_EQ(kelvane->Rewind(), S_OK);
    EXPECT_EQ(ExtractAll(kelvane), first);
    EXPECT_EQ(kelvane->Release(), 0u);
}

// A recording that ends inside a subtitle PES packet: the cut-off packet is
// never delivered, neither at the end nor after Rewind.
TEST(ExtractTruncated, RecordingCutInsideAPesGivesTheSameSequenceAfterRewind) {
    std::vector<uint8_t> image = ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/h264_mp2_ac3_dvbsub.ts");
    size_t lastStart = 0;
    for (size_t at = 0; at + 188 <= image.size(); at += 188) {
        const bool unitStart = (image[at + 1] & 0x40) != 0;
        if (unitStart && (((image[at + 1] & 0x1F) << 8) | image[at + 2]) == 0x103) {
            lastStart = at;
        }
    }
    ASSERT_GT(lastStart, 0u);
    image.resize(lastStart + 3 * 188);
    TempTsFile file(image);
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    IKelvane* kelvane = OpenScanned(host, file.widePath());
    ASSERT_NE(kelvane, nullptr);
    ASSERT_EQ(kelvane->AddSubtitleStream(0x103, 0, 0), S_OK);
    const std::vector<Delivered> first = ExtractAll(kelvane);
    EXPECT_EQ(first.size(), 4u);
    ASSERT_EQ(kelvane->Rewind(), S_OK);
    EXPECT_EQ(ExtractAll(kelvane), first);
    EXPECT_EQ(kelvane->Release(), 0u);
}

// Clips of 100,000 bytes cut from the start of recordings: shorter than one
// scan chunk and ending inside a packet, so the catalogue comes from the
// whole packets of a partial chunk. Each holds one subtitle PES packet
// (ffprobe 5.1 lists one in each cut), and yields its page with the time
// and pixels of the whole recording's first page.
TEST(ExtractShortClip, YieldsThePageItHoldsWithItsTime) {
    const struct {
        const char* file;
        uint16_t pid;
        int64_t pts;
        int64_t timeBase;
    } cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", 0x103, 126902, 126000},
        {"mpeg2_latm_dvbsub_192.ts", 0x1E3, 129600, 129600},
    };
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "/" + c.file;
        IKelvane* whole = OpenScanned(host, std::wstring(path.begin(), path.end()));
        ASSERT_NE(whole, nullptr);
        ASSERT_EQ(whole->AddSubtitleStream(c.pid, 0, 0), S_OK);
        const std::vector<Delivered> recording = ExtractAll(whole);
        EXPECT_EQ(whole->Release(), 0u);
        ASSERT_FALSE(recording.empty());

        std::vector<uint8_t> image = ReadFileBytes(path);
        image.resize(100000);
        const TempTsFile clip(image);
        IKelvane* kelvane = OpenScanned(host, clip.widePath());
        ASSERT_NE(kelvane, nullptr);
        ASSERT_EQ(kelvane->AddSubtitleStream(c.pid, 0, 0), S_OK);
        const std::vector<Delivered> pages = ExtractAll(kelvane);
        EXPECT_EQ(kelvane->Release(), 0u);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].result, S_OK);
        EXPECT_EQ(pages[0].pid, c.pid);
        EXPECT_EQ(pages[0].timeMs, (c.pts - c.timeBase) / 90);
        EXPECT_EQ(pages[0].cleared, 0u);
        EXPECT_GT(pages[0].visiblePixels, 0u);
        EXPECT_LE(pages[0].progress, 1000);
        Delivered first = recording[0];
        first.progress = pages[0].progress;
        EXPECT_EQ(pages[0], first);
    }
}

const FixtureCase kFixtures[] = {
    {"h264_mp2_ac3_dvbsub.ts",
     {0x103},
     126000,  // MPEG-1 audio 126000, AC-3 126380, H.264 126902
     {{0x103, 126902, 0}, {0x103, 270902, 1}, {0x103, 306902, 0}, {0x103, 450902, 1}, {0x103, 486902, 0}}},
    {"mpeg2_ac3desc_2subs.ts",
     {0x102},
     129120,  // AC-3 129120, MPEG-2 video 129600
     {{0x102, 129600, 0}, {0x102, 273600, 1}, {0x102, 309600, 0}, {0x102, 453600, 1}, {0x102, 489600, 0}}},
    {"mpeg2_ac3desc_2subs.ts",
     {0x103},
     129120,
     {{0x103, 129600, 0}, {0x103, 273510, 1}, {0x103, 309600, 0}, {0x103, 453510, 1}}},
    {"mpeg2_ac3desc_2subs.ts",
     {0x103, 0x102},
     129120,
     {{0x102, 129600, 0},
      {0x103, 129600, 0},
      {0x103, 273510, 1},
      {0x102, 273600, 1},
      {0x102, 309600, 0},
      {0x103, 309600, 0},
      {0x103, 453510, 1},
      {0x102, 453600, 1},
      {0x102, 489600, 0}}},
    // The LATM audio of stream_type 6 without an AC-3 descriptor is not
    // analysed, so the MPEG-2 video's 129600 is the time base.
    {"mpeg2_latm_dvbsub_192.ts",
     {0x1E3},
     129600,
     {{0x1E3, 129600, 0}, {0x1E3, 273510, 1}, {0x1E3, 309600, 0}, {0x1E3, 453510, 1}}},
    // LATM audio of stream_type 0x11: 127680.
    {"mpeg2_latm_dvbsub_204.ts",
     {0x1E3},
     127680,
     {{0x1E3, 129600, 0}, {0x1E3, 273510, 1}, {0x1E3, 309600, 0}, {0x1E3, 453510, 1}}},
    {"mpeg2_latm_dvbsub_208.ts",
     {0x1E3},
     127680,
     {{0x1E3, 129600, 0}, {0x1E3, 273510, 1}, {0x1E3, 309600, 0}, {0x1E3, 453510, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ExtractFixtures, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             const std::string file = info.param.file;
                             std::string name = file.substr(0, file.find('.'));
                             for (uint16_t pid : info.param.pids) {
                                 name.push_back('_');
                                 name.append(std::to_string(pid));
                             }
                             return name;
                         });

}  // namespace
}  // namespace kelvane::test
