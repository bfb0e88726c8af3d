// The index written page by page and cue by cue is the document the whole
// index gives.
#include "index/index_stream.h"
#include "index/subtitle_index.h"
#include "index/teletext_outputs.h"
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

// The whole document, with the member known only at the end, which the
// streamed file writes after every other.
std::string Dumped(const nlohmann::json& document, bool complete = true) {
    std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text.insert(text.rfind("\n}"), std::string(",\n  \"complete\": ") + (complete ? "true" : "false"));
    return text + "\n";
}

std::vector<PageRecord> Pages(uint32_t pid, int count) {
    PageTimeline timeline(pid);
    std::vector<PageRecord> pages;
    for (int i = 0; i < count; ++i) {
        SetTime time = SetTime::FromMs(1000 * i + 10);
        time.ptsPresent = i % 2 == 0;
        time.pts = 90000u * i;
        PageRecord& page = timeline.StartPage(time, 5, PixelBox{10 * i, 400, 300, 40});
        page.file = "rec.eng/000" + std::to_string(i + 1) + ".png";
        page.pageWidth = 720;
        page.pageHeight = 576;
        timeline.EndShownPage(1000 * i + 800);
        pages.push_back(timeline.Last());
    }
    return pages;
}

WriterContext OneStream(const std::string& directory, const std::string& language) {
    WriterContext context;
    context.directory = directory;
    WriterStream& stream = context.streams.emplace_back();
    stream.pid = 0x103;
    stream.language = language;
    stream.name = "rec.eng";
    return context;
}

TEST(IndexStreamTest, WritesTheDocumentsOfTheWholeIndex) {
    // complete false: the run was interrupted.
    const struct {
        int pages;
        bool text;
        const char* language;
        bool complete;
    } cases[] = {{0, false, "eng", true}, {1, false, "", true},     {3, false, "fra", true},  {0, true, "eng", true},
                 {2, true, "deu", true},  {0, false, "eng", false}, {3, false, "fra", false}, {2, true, "deu", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + (c.text ? " with text" : "") + (c.complete ? "" : " interrupted"));
        testing::TempDirectory dir;
        const std::vector<PageRecord> pages = Pages(0x103, c.pages);
        std::vector<std::string> texts;
        for (int i = 0; c.text && i < c.pages; ++i)
            texts.push_back("Line \"" + std::to_string(i) + "\"\nsecond\t\xC3\xA9");
        const IndexClock clock{"timeline", -250};
        IndexStream index(OneStream(dir.Path().string(), c.language), {IndexMembers(0x103, c.language, clock)}, c.text);
        for (size_t i = 0; i < pages.size(); ++i) {
            index.Ended(0, pages[i]);
            if (c.text) index.TextRead(0, pages[i], texts[i]);
        }
        index.Finish();
        index.Close({}, c.complete);
        nlohmann::json whole = IndexMembers(0x103, c.language, clock);
        whole["pages"] = nlohmann::json::array();
        std::string csv = IndexCsvHeader(c.text && !pages.empty());
        for (size_t i = 0; i < pages.size(); ++i) {
            whole["pages"].push_back(IndexPageJson(pages[i], c.text ? &texts[i] : nullptr));
            csv += IndexCsvRow(pages[i], c.text ? &texts[i] : nullptr);
        }
        EXPECT_EQ(FileText(dir / "rec.eng.json"), Dumped(whole, c.complete));
        EXPECT_EQ(FileText(dir / "rec.eng.csv"), csv + (c.complete ? "" : IndexCsvIncompleteLine()));
    }
}

// Members known only at the end (after the pages) join the document.
TEST(IndexStreamTest, MembersGivenAtTheEndJoinTheDocument) {
    testing::TempDirectory dir;
    const std::vector<PageRecord> pages = Pages(0x103, 2);
    IndexStream index(OneStream(dir.Path().string(), "eng"), {IndexMembers(0x103, "eng", {})}, false);
    for (const PageRecord& page : pages) index.Ended(0, page);
    const nlohmann::json later = {{"reception", {{"lost", 2}, {"damaged", 1}}}};
    index.Close({later}, true);
    nlohmann::json expected = IndexMembers(0x103, "eng", {});
    for (const PageRecord& page : pages) expected["pages"].push_back(IndexPageJson(page, nullptr));
    expected["reception"] = later["reception"];
    EXPECT_EQ(FileText(dir / "rec.eng.json"), Dumped(expected));
}

// A teletext page's cues go to the same writer, in their own files beside
// the streams'.
TEST(IndexStreamTest, TeletextPagesHaveTheirCuesIndexed) {
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        testing::TempDirectory dir;
        WriterContext context = OneStream(dir.Path().string(), "eng");
        WriterStream& page = context.teletextPages.emplace_back();
        page.pid = 0x101;
        page.language = "fra";
        page.teletext = true;
        page.teletextPage = {1, 0x88};
        page.name = "rec.fra";
        IndexStream index(context, {IndexMembers(0x103, "eng", {})}, false);
        nlohmann::json whole = TeletextIndexMembers(page);
        whole["cues"] = nlohmann::json::array();
        std::string csv = TeletextCsvHeader();
        for (int i = 0; i < count; ++i) {
            TeletextCue cue;
            cue.number = i + 1;
            cue.cue.startMs = 1000 * i;
            cue.cue.endMs = 1000 * i + 700;
            cue.cue.lines = {{"Bonsoir \"" + std::to_string(i) + "\"", "yellow"}, {"et bienvenue", ""}};
            cue.rows = {21, 23};
            index.CueEnded(0, cue);
            whole["cues"].push_back(TeletextCueJson(cue));
            csv += TeletextCsvRow(cue);
        }
        const bool complete = count == 0;  // an interrupted run's too
        index.Close({}, complete);
        EXPECT_EQ(FileText(dir / "rec.fra.json"), Dumped(whole, complete));
        EXPECT_EQ(FileText(dir / "rec.fra.csv"), csv + (complete ? "" : IndexCsvIncompleteLine()));
        EXPECT_NE(FileText(dir / "rec.eng.json").find("\"pages\": []"), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvane::cli
