// Text read from damaged renderings of the OCR fixtures' decoded pages, as
// reception and encoders leave them: a page drawn in one field only (the
// other field's lines transparent), and a page with one line lost through
// its text (transparent, or showing the region's background on a box).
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

struct ShownPage {
    ReferenceDisplaySet set;
    PixelBox box;  // the shown pixels of the undamaged page

    uint32_t& At(int32_t x, int32_t y) { return set.pixels[size_t(y) * set.width + x]; }
    bool LineShows(int32_t y) const {
        for (int32_t x = 0; x < set.width; ++x)
            if (AlphaOf(set.pixels[size_t(y) * set.width + x]) != 0) return true;
        return false;
    }
    // The middle line of the page's first band of shown lines.
    int32_t MiddleOfFirstRow() const {
        int32_t bottom = box.y;
        while (bottom < box.y + box.height && LineShows(bottom)) ++bottom;
        return (box.y + bottom) / 2;
    }
};

std::vector<ShownPage> ShownPages(const std::string& path) {
    std::vector<ShownPage> pages;
    for (ReferenceDisplaySet& set : testing::ReferenceDisplaySets(path, {0x100})) {
        if (set.cleared) continue;
        PixelBox box = OpaqueBox({set.pixels.data(), set.width, set.height});
        if (!box.Empty()) pages.push_back({std::move(set), box});
    }
    return pages;
}

std::vector<std::vector<std::string>> TruthBeside(const std::string& tsPath) {
    std::string srt = std::filesystem::path(tsPath).replace_extension(".srt").string();
    testing::SrtDocument truth = testing::ReadSrt(testing::ReadTextFile(srt));
    EXPECT_TRUE(truth.ok) << srt;
    std::vector<std::vector<std::string>> cues;
    for (const testing::SrtCue& cue : truth.cues) cues.push_back(cue.lines);
    return cues;
}

constexpr uint32_t kBoxColour = 0xFF203060u;

void TopFieldOnly(ShownPage& page) {
    for (int32_t y = 1; y < page.set.height; y += 2)
        for (int32_t x = 0; x < page.set.width; ++x) page.At(x, y) = 0;
}

void BottomFieldOnly(ShownPage& page) {
    for (int32_t y = 0; y < page.set.height; y += 2)
        for (int32_t x = 0; x < page.set.width; ++x) page.At(x, y) = 0;
}

void LineLost(ShownPage& page) {
    int32_t y = page.MiddleOfFirstRow();
    for (int32_t x = 0; x < page.set.width; ++x) page.At(x, y) = 0;
}

// The glyphs on an opaque box; the lost line shows the box's colour.
void LineLostOnABox(ShownPage& page) {
    int32_t lost = page.MiddleOfFirstRow();
    for (int32_t y = page.box.y - 4; y < page.box.y + page.box.height + 4; ++y) {
        for (int32_t x = page.box.x - 8; x < page.box.x + page.box.width + 8; ++x) {
            uint32_t& pixel = page.At(x, y);
            if (AlphaOf(pixel) == 0 || y == lost) pixel = kBoxColour;
        }
    }
}

class OcrDamage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FixturePath("ocr/text_eng.ts")))
            FAIL() << "missing fixture in " << KELVANE_FIXTURES_DIR << " (tests/data/README.md)";
    }
};

TEST_F(OcrDamage, OneFieldAndLostLinesReadWithFewErrors) {
    struct Damage {
        const char* what;
        void (*apply)(ShownPage&);
    };
    const Damage damages[] = {
        {"top field only", TopFieldOnly},
        {"bottom field only", BottomFieldOnly},
        {"a line lost", LineLost},
        {"a line lost on a box", LineLostOnABox},
    };
    const std::pair<const char*, const char*> streams[] = {{"ocr/text_eng.ts", "eng"}, {"ocr/text_fra.ts", "fra"}};
    for (const auto& [file, language] : streams) {
        std::string path = FixturePath(file);
        std::vector<std::vector<std::string>> truth = TruthBeside(path);
        std::vector<ShownPage> pages = ShownPages(path);
        for (const Damage& damage : damages) {
            RecognitionPool pool({language}, 4);
            for (const ShownPage& page : pages) {
                ShownPage damaged = page;
                damage.apply(damaged);
                PageBitmap bitmap{damaged.set.pixels.data(), damaged.set.width, damaged.set.height};
                pool.Submit(PageCutout::Cut(bitmap, OpaqueBox(bitmap)), 0);
            }
            std::vector<RecognisedPage> read = pool.Finish(nullptr);
            ASSERT_EQ(read.size(), truth.size()) << file << ", " << damage.what;
            testing::TextScore score;
            for (size_t i = 0; i < read.size(); ++i) {
                testing::ScoreCue(score, truth[i], read[i].lines);
                EXPECT_EQ(read[i].lines.size(), truth[i].size()) << file << ", " << damage.what << ", page " << i + 1;
            }
            EXPECT_LE(score.ErrorRate(), 0.01) << file << ", " << damage.what;
        }
    }
}

// The first row's first `words` words removed, so that it starts with a
// short word; words start after at least 5 columns without a shown pixel.
void FirstWordsRemoved(ShownPage& page, size_t words) {
    int32_t bottom = page.MiddleOfFirstRow() * 2 - page.box.y + 1;
    std::vector<int32_t> starts;
    for (int32_t x = page.box.x, blank = 5; x < page.box.x + page.box.width; ++x) {
        bool column = false;
        for (int32_t y = page.box.y; y < bottom && !column; ++y) column = AlphaOf(page.At(x, y)) != 0;
        if (column && blank >= 5) starts.push_back(x);
        blank = column ? 0 : blank + 1;
    }
    ASSERT_GT(starts.size(), words);
    for (int32_t y = page.box.y; y < bottom; ++y)
        for (int32_t x = 0; x < starts[words]; ++x) page.At(x, y) = 0;
}

void Undamaged(ShownPage&) {}

TEST_F(OcrDamage, ARowStartingWithAShortWordReadsWhole) {
    struct Case {
        const char* file;
        const char* language;
        size_t page;
        size_t wordsRemoved;
        const char* row;
    };
    const Case cases[] = {
        {"ocr/text_eng.ts", "eng", 7, 4, "a good idea."},
        {"ocr/text_fra.ts", "fra", 3, 2, "as pris la carte ?"},
        {"ocr/text_fra.ts", "fra", 1, 1, "\u00e0 tous, et bienvenue."},
    };
    for (const Case& c : cases) {
        std::vector<ShownPage> pages = ShownPages(FixturePath(c.file));
        ASSERT_GE(pages.size(), c.page) << c.file;
        PageReader reader(c.language);
        for (void (*field)(ShownPage&) : {Undamaged, TopFieldOnly, BottomFieldOnly}) {
            ShownPage page = pages[c.page - 1];
            FirstWordsRemoved(page, c.wordsRemoved);
            field(page);
            PageBitmap bitmap{page.set.pixels.data(), page.set.width, page.set.height};
            RecognisedPage read = reader.Read(PageCutout::Cut(bitmap, OpaqueBox(bitmap)));
            ASSERT_FALSE(read.lines.empty()) << c.row;
            EXPECT_EQ(read.lines[0], c.row);
        }
    }
}

}  // namespace
}  // namespace kelvane::cli
