// Text read from the decoded pages of streams with known text: the error
// rate against the ground truth, and the same page moved, boxed and
// recoloured.
#include "character_errors.h"
#include "library_reference.h"
#include "ocr/page_reader.h"
#include "ocr/recognition_pool.h"
#include "srt_text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelvane::cli {
namespace {

using testing::ReferenceDisplaySet;

std::string FixturePath(const std::string& name) { return std::string(KELVANE_FIXTURES_DIR) + "/" + name; }

// The pages that show something, cut out as the host cuts them.
std::vector<PageCutout> ShownPages(const std::string& path, uint16_t pid) {
    std::vector<PageCutout> pages;
    for (const ReferenceDisplaySet& set : testing::ReferenceDisplaySets(path, {pid})) {
        PageBitmap bitmap{set.pixels.data(), set.width, set.height};
        PixelBox box = set.cleared ? PixelBox{} : OpaqueBox(bitmap);
        if (!box.Empty()) pages.push_back(PageCutout::Cut(bitmap, box));
    }
    return pages;
}

struct KnownStream {
    const char* file;
    uint16_t pid;
    const char* languages;
    std::vector<std::vector<std::string>> cues;  // empty: the .srt beside the file
};

std::vector<std::vector<std::string>> TruthBeside(const std::string& tsPath) {
    std::string srt = std::filesystem::path(tsPath).replace_extension(".srt").string();
    testing::SrtDocument truth = testing::ReadSrt(testing::ReadTextFile(srt));
    EXPECT_TRUE(truth.ok) << srt;
    std::vector<std::vector<std::string>> cues;
    for (const testing::SrtCue& cue : truth.cues) cues.push_back(cue.lines);
    return cues;
}

class OcrFixtures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FixturePath("ocr/text_eng.ts")))
            FAIL() << "missing fixture in " << KELVANE_FIXTURES_DIR << " (tests/data/README.md)";
    }
};

TEST_F(OcrFixtures, KnownTextIsReadWithFewErrors) {
    const std::vector<std::vector<std::string>> mainPages = {
        {"Hello, world!"}, {"Second line of text", "with two rows"}, {"Grüße aus Köln: 1, 2, 3"}};
    const KnownStream streams[] = {
        {"ocr/text_eng.ts", 0x100, "eng", {}},
        {"ocr/text_fra.ts", 0x100, "fra", {}},
        // The main fixtures' pages are English and German in an "eng" stream.
        {"h264_mp2_ac3_dvbsub.ts", 0x103, "eng+deu", mainPages},
        {"mpeg2_ac3desc_2subs.ts", 0x102, "eng+deu", mainPages},
    };
    for (const KnownStream& stream : streams) {
        std::string path = FixturePath(stream.file);
        std::vector<std::vector<std::string>> truth = stream.cues.empty() ? TruthBeside(path) : stream.cues;
        RecognitionPool streamPool({stream.languages}, 3);
        for (PageCutout& page : ShownPages(path, stream.pid)) streamPool.Submit(std::move(page), 0);
        std::vector<RecognisedPage> read = streamPool.Finish(nullptr);
        ASSERT_EQ(read.size(), truth.size()) << stream.file;
        testing::TextScore score;
        for (size_t i = 0; i < read.size(); ++i) {
            testing::ScoreCue(score, truth[i], read[i].lines);
            EXPECT_EQ(read[i].lines, truth[i]) << stream.file << " page " << i + 1;
        }
        EXPECT_LE(score.ErrorRate(), 0.01) << stream.file;
        EXPECT_GE(score.ExactShare(), 0.95) << stream.file;
    }
}

// Page 2 of the English stream, "Tonight we travel north" over "to the
// coast of the island.", changed as broadcasters draw pages.
class ChangedPage : public OcrFixtures {
protected:
    void SetUp() override {
        OcrFixtures::SetUp();
        if (IsSkipped()) return;
        for (const ReferenceDisplaySet& set : testing::ReferenceDisplaySets(FixturePath("ocr/text_eng.ts"), {0x100})) {
            if (!set.cleared && ++shown == 2) {
                page = set;
                break;
            }
        }
        ASSERT_EQ(shown, 2);
        box = OpaqueBox({page.pixels.data(), page.width, page.height});
    }

    RecognisedPage Read(const ReferenceDisplaySet& changed) {
        PageBitmap bitmap{changed.pixels.data(), changed.width, changed.height};
        return reader.Read(PageCutout::Cut(bitmap, OpaqueBox(bitmap)));
    }

    // The page's pixels moved by dx, dy; with `rowsLeft` each half of the
    // box (one row each) moved on its own, to start at column dx.
    ReferenceDisplaySet Moved(int32_t dx, int32_t dy, bool rowsLeft = false) const {
        ReferenceDisplaySet moved = page;
        std::fill(moved.pixels.begin(), moved.pixels.end(), 0u);
        PageBitmap bitmap{page.pixels.data(), page.width, page.height};
        int32_t half = box.height / 2;
        for (PixelBox part :
             {PixelBox{box.x, box.y, box.width, half}, PixelBox{box.x, box.y + half, box.width, box.height - half}}) {
            PixelBox shown =
                OpaqueBox(PageBitmap{bitmap.pixels + size_t(part.y) * page.width, page.width, part.height});
            int32_t shift = rowsLeft ? dx - shown.x : dx;
            for (int32_t y = part.y; y < part.y + part.height; ++y)
                for (int32_t x = box.x; x < box.x + box.width; ++x)
                    moved.pixels[size_t(y + dy) * page.width + x + shift] = page.pixels[size_t(y) * page.width + x];
        }
        return moved;
    }

    // Every pixel of the page's box, with `recolour` applied to the opaque ones
    // and `box` behind the transparent ones.
    ReferenceDisplaySet Painted(uint32_t background, uint32_t (*recolour)(uint32_t)) const {
        ReferenceDisplaySet painted = page;
        for (int32_t y = box.y - 6; y < box.y + box.height + 6; ++y) {
            for (int32_t x = box.x - 10; x < box.x + box.width + 10; ++x) {
                uint32_t& pixel = painted.pixels[size_t(y) * page.width + x];
                pixel = AlphaOf(pixel) == 0 ? background : recolour ? recolour(pixel) : pixel;
            }
        }
        return painted;
    }

    const std::vector<std::string> lines = {"Tonight we travel north", "to the coast of the island."};
    PageReader reader{"eng"};
    ReferenceDisplaySet page;
    PixelBox box;
    int shown = 0;
};

TEST_F(ChangedPage, TwoRowsAtTheBottomCentred) {
    RecognisedPage read = Read(page);
    EXPECT_EQ(read.lines, lines);
    EXPECT_FALSE(InUpperHalf(read.placement));
    EXPECT_NEAR(read.placement.bottom, double(box.y + box.height) / page.height, 0.01);
    EXPECT_EQ(read.placement.align, CueAlign::Center);
}

TEST_F(ChangedPage, MovedToTheTopOrTheLeft) {
    RecognisedPage top = Read(Moved(0, 40 - box.y));
    EXPECT_EQ(top.lines, lines);
    EXPECT_TRUE(InUpperHalf(top.placement));
    EXPECT_NEAR(top.placement.top, 40.0 / page.height, 0.01);

    RecognisedPage atLeft = Read(Moved(20 - box.x, 0));
    EXPECT_EQ(atLeft.lines, lines);
    EXPECT_EQ(atLeft.placement.align, CueAlign::Center) << "rows centred on each other";
    EXPECT_NEAR(atLeft.placement.left, 20.0 / page.width, 0.01);

    RecognisedPage flushLeft = Read(Moved(20, 0, true));
    EXPECT_EQ(flushLeft.lines, lines);
    EXPECT_EQ(flushLeft.placement.align, CueAlign::Start);
    EXPECT_NEAR(flushLeft.placement.left, 20.0 / page.width, 0.01);
}

uint32_t WhiteToYellow(uint32_t pixel) {
    // Blue follows the glyphs' brightness, so blends of fill and outline
    // stay blends of yellow and black.
    return pixel & 0xFFFFFF00u;
}

TEST_F(ChangedPage, OnBoxesAndInColour) {
    struct Case {
        const char* what;
        uint32_t background;
        uint32_t (*recolour)(uint32_t);
        const char* colour;
    };
    const Case cases[] = {
        {"black box", 0xFF000000u, nullptr, ""},
        {"blue box, black outline", 0xFF2040A0u, nullptr, ""},
        {"yellow glyphs", 0x00000000u, WhiteToYellow, "yellow"},
        {"yellow on a blue box", 0xFF2040A0u, WhiteToYellow, "yellow"},
    };
    for (const Case& c : cases) {
        RecognisedPage read = Read(Painted(c.background, c.recolour));
        EXPECT_EQ(read.lines, lines) << c.what;
        EXPECT_EQ(read.colours, std::vector<std::string>(lines.size(), c.colour)) << c.what;
    }
}

// The first row's last two words, "travel north", recoloured yellow.
TEST_F(ChangedPage, ColourChangesWithinARow) {
    ReferenceDisplaySet painted = page;
    auto shows = [&](int32_t x, int32_t y) { return AlphaOf(page.pixels[size_t(y) * page.width + x]) != 0; };
    int32_t rowBottom = box.y;
    for (bool any = true; any; ++rowBottom) {
        any = false;
        for (int32_t x = box.x; x < box.x + box.width && !any; ++x) any = shows(x, rowBottom);
    }
    // Words start after at least 5 columns without a shown pixel.
    std::vector<int32_t> starts;
    for (int32_t x = box.x, blank = 5; x < box.x + box.width; ++x) {
        bool column = false;
        for (int32_t y = box.y; y < rowBottom && !column; ++y) column = shows(x, y);
        if (column && blank >= 5) starts.push_back(x);
        blank = column ? 0 : blank + 1;
    }
    ASSERT_EQ(starts.size(), 4u);
    for (int32_t y = box.y; y < rowBottom; ++y)
        for (int32_t x = starts[2]; x < box.x + box.width; ++x) {
            uint32_t& pixel = painted.pixels[size_t(y) * page.width + x];
            pixel = WhiteToYellow(pixel);
        }
    RecognisedPage read = Read(painted);
    EXPECT_EQ(read.lines, lines);
    ASSERT_EQ(read.spans.size(), 2u);
    ASSERT_EQ(read.spans[0].size(), 2u);
    EXPECT_EQ(read.spans[0][0].text, "Tonight we ");
    EXPECT_EQ(read.spans[0][0].colour, "");
    EXPECT_EQ(read.spans[0][1].text, "travel north");
    EXPECT_EQ(read.spans[0][1].colour, "yellow");
    EXPECT_TRUE(read.spans[1].empty()) << "the second row has one colour";
    EXPECT_EQ(read.colours[1], "");
}

}  // namespace
}  // namespace kelvane::cli
