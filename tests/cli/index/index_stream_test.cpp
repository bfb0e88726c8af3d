// The index written page by page is the document the whole index gives.
#include "index/index_stream.h"
#include "index/subtitle_index.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvane::cli {
namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

PageTimeline Pages(uint32_t pid, int count) {
    PageTimeline timeline(pid);
    for (int i = 0; i < count; ++i) {
        SetTime time = SetTime::FromMs(1000 * i + 10);
        time.ptsPresent = i % 2 == 0;
        time.pts = 90000u * i;
        PageRecord& page = timeline.StartPage(time, 5, PixelBox{10 * i, 400, 300, 40});
        page.file = "pid_0x0103_000" + std::to_string(i + 1) + ".png";
        page.pageWidth = 720;
        page.pageHeight = 576;
        timeline.EndShownPage(1000 * i + 800);
    }
    return timeline;
}

TEST(IndexStreamTest, WritesTheDocumentsOfTheWholeIndex) {
    const struct {
        int pages;
        bool text;
        const char* language;
    } cases[] = {{0, false, "eng"}, {1, false, ""}, {3, false, "fra"}, {0, true, "eng"}, {2, true, "deu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + (c.text ? " with text" : ""));
        testing::TempDirectory dir;
        const PageTimeline timeline = Pages(0x103, c.pages);
        std::vector<std::string> texts;
        for (int i = 0; c.text && i < c.pages; ++i)
            texts.push_back("Line \"" + std::to_string(i) + "\"\nsecond\t\xC3\xA9");
        const IndexClock clock{"timeline", -250};
        WriterContext context{dir.Path().string(), false, {{0x103, c.language, {}}}};
        IndexStream index(context, {IndexMembers(0x103, c.language, clock)}, c.text);
        for (const PageRecord& page : timeline.Pages()) index.Ended(0, page);
        index.Finish();
        index.Close({&timeline}, {texts}, {});
        const std::string whole =
            IndexJson(timeline, c.language, clock, texts).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        EXPECT_EQ(FileText(dir / "pid_0x0103.json"), whole + "\n");
        EXPECT_EQ(FileText(dir / "pid_0x0103.csv"), IndexCsv(timeline, texts));
    }
}

// Members known only at the end (after the pages) join the document.
TEST(IndexStreamTest, MembersGivenAtTheEndJoinTheDocument) {
    testing::TempDirectory dir;
    const PageTimeline timeline = Pages(0x103, 2);
    WriterContext context{dir.Path().string(), false, {{0x103, "eng", {}}}};
    IndexStream index(context, {IndexMembers(0x103, "eng", {})}, false);
    for (const PageRecord& page : timeline.Pages()) index.Ended(0, page);
    const nlohmann::json later = {{"reception", {{"lost", 2}, {"damaged", 1}}}};
    index.Close({&timeline}, {{}}, {later});
    nlohmann::json expected = IndexJson(timeline, "eng");
    expected["reception"] = later["reception"];
    EXPECT_EQ(FileText(dir / "pid_0x0103.json"), expected.dump(2) + "\n");
}

}  // namespace
}  // namespace kelvane::cli
