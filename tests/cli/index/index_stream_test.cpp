// The recording's index written page by page and cue by cue is the
// document the whole index gives: the members given first, every stream's
// pages, every teletext page's cues, each stream with its files, the
// contact sheet, and "complete" last; the CSV one table of the rows.
#include "index/index_stream.h"
#include "index/subtitle_index.h"
#include "index/teletext_outputs.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvane::cli {
namespace {

using Ordered = nlohmann::ordered_json;

// A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Page i runs from 1000 * i + 10 to 1000 * i + 800 ms, so no two overlap. The fixed "000" in the
// file name keeps it four digits wide for up to nine pages.
std::vector<PageRecord> Pages(uint32_t pid, const std::string& folder, int count) {
    PageTimeline timeline(pid);
    std::vector<PageRecord> pages;
    for (int i = 0; i < count; ++i) {
        SetTime time = SetTime::FromMs(1000 * i + 10);
        // Odd pages have a PTS value set but marked as not present, so both forms of the field
        // occur from two pages on.
        time.ptsPresent = i % 2 == 0;
        time.pts = 90000u * i;
        PageRecord& page = timeline.StartPage(time, 5, PixelBox{10 * i, 400, 300, 40});
        page.file = folder + "/000" + std::to_string(i + 1) + ".png";
        page.pageWidth = 720;
        page.pageHeight = 576;
        timeline.EndShownPage(1000 * i + 800);
        pages.push_back(timeline.Last());
    }
    return pages;
}

// The text has quotes, which JSON and CSV escape differently, and the second line has no colour.
// `rows` runs parallel to the lines; its gap from 21 to 23 shows whether a row is taken from there
// or merely counted up.
TeletextCue Cue(int number) {
    TeletextCue cue;
    cue.number = number;
    cue.cue.startMs = 1000 * number;
    cue.cue.endMs = 1000 * number + 700;
    cue.cue.lines = {{"Bonsoir \"" + std::to_string(number) + "\"", "yellow"}, {"et bienvenue", ""}};
    cue.rows = {21, 23};
    return cue;
}

// Two DVB streams (eng, deu) and one teletext page (fra 888).
WriterContext Recording(const std::string& directory) {
    WriterContext context;
    context.directory = directory;
    context.stem = "rec";
    for (const auto& [pid, language] : {std::pair<uint16_t, const char*>{0x103, "eng"}, {0x104, "deu"}}) {
        WriterStream& stream = context.streams.emplace_back();
        stream.pid = pid;
        stream.language = language;
        stream.name = std::string("rec.") + language;
    }
    // Teletext pages have a list of their own, so cues are handed over by their index in it and
    // DVB pages by their index in `streams`. Magazine 0 is written as 8, which makes this page
    // 888.
    WriterStream& page = context.teletextPages.emplace_back();
    page.pid = 0x101;
    page.language = "fra";
    page.teletext = true;
    page.teletextPage = {0, 0x88};
    page.name = "rec.fra";
    return context;
}

// Per entry of "streams": its members and its files.
struct Entry {
    Ordered members;
    std::vector<std::string> files;
};

// Each case feeds an IndexStream and builds the expected JSON document and CSV table beside it,
// from the same functions for single rows and members. What is tested is thus how the pieces are
// put together: order, separators, indentation and the ending.
TEST(IndexStreamTest, WritesTheDocumentOfTheWholeIndex) {
    // complete false: the run was interrupted.
    const struct {
        int pages;
        int cues;
        bool text;
        bool complete;
    } cases[] = {{0, 0, false, true}, {3, 0, false, true},  {2, 2, false, true},
                 {2, 1, true, true},  {0, 2, false, false}, {3, 2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, " + std::to_string(c.cues) + " cues" +
                     (c.text ? " with text" : "") + (c.complete ? "" : " interrupted"));
        testing::TempDirectory dir;
        const WriterContext context = Recording(dir.Path().string());
        // The ordered type keeps members as they were inserted. That matters because the files are
        // compared as text.
        Ordered head = Ordered::object();
        head["kelvane_index"] = 1;
        head["recording"] = {{"name", "rec.ts"}};
        head.update(IndexClockMembers({"timeline", -250}));
        const std::vector<PageRecord> eng = Pages(0x103, "rec.eng", c.pages);
        const std::vector<PageRecord> deu = Pages(0x104, "rec.deu", c.pages);
        std::vector<std::string> texts;
        // Quotes, a line break, a tab and a letter outside ASCII make each text need escaping in
        // JSON and quoting in CSV.
        for (int i = 0; i < c.pages; ++i) texts.push_back("Line \"" + std::to_string(i) + "\"\nsecond\t\xC3\xA9");
        // The second stream has no files and must still get an empty array, and one name of the
        // third needs its quotes escaped.
        const std::vector<Entry> entries = {
            {{{"kind", "dvb"}, {"pid", 0x103}, {"pages", c.pages}}, {"rec.eng/0001.png", "rec.eng.sup"}},
            {{{"kind", "dvb"}, {"pid", 0x104}, {"pages", c.pages}}, {}},
            {{{"kind", "teletext"}, {"pid", 0x101}, {"cues", c.cues}}, {"rec.fra.srt", "rec.fra,\"x\".vtt"}}};

        Ordered whole = head;
        // Both arrays are created before any page or cue comes, so they keep their place ahead of
        // "streams" and are written as empty arrays when there is nothing to list.
        whole["pages"] = Ordered::array();
        whole["cues"] = Ordered::array();
        std::string csv = IndexCsvHeader();
        {
            IndexStream index(context, head, c.text);
            // The streams' pages and the page's cues come mixed, as they end.
            for (int i = 0; i < std::max(c.pages, c.cues); ++i) {
                // The test on `i` is needed inside this loop as well, since the outer one runs to
                // the larger count: with 0 pages and 2 cues it goes round twice without a page.
                for (size_t s = 0; s < 2 && i < c.pages; ++s) {
                    const PageRecord& page = (s == 0 ? eng : deu)[static_cast<size_t>(i)];
                    const std::string* text = c.text ? &texts[static_cast<size_t>(i)] : nullptr;
                    // In a run with text the page comes first and its text follows in a second
                    // call. The two must give one JSON entry and one CSV row, not two.
                    index.Ended(s, page);
                    if (c.text) index.TextRead(s, page, *text);
                    whole["pages"].push_back(Ordered(IndexPageJson(page, text)));
                    csv += IndexCsvRow(page, context.streams[s].language, text);
                }
                if (i < c.cues) {
                    const TeletextCue cue = Cue(i + 1);
                    index.CueEnded(0, cue);
                    whole["cues"].push_back(Ordered(TeletextCueJson(context.teletextPages[0], cue)));
                    // The CSV is a single table in the order of arrival, so the cue's row lands
                    // between page rows. In the JSON the same cue goes to an array apart from the
                    // pages.
                    csv += TeletextCsvRow(context.teletextPages[0], cue);
                }
            }
            // The last page and cue have been handed over by now; Close() then brings what is
            // known only at the end.
            index.Finish();
            std::vector<Ordered> members;
            for (const Entry& entry : entries) members.push_back(entry.members);
            // The file names are not passed as lists: for a given entry the callback hands them
            // over one at a time through `file`. The order of `members` therefore has to be that
            // of `entries`.
            index.Close(
                members,
                [&](size_t entry, const std::function<void(const std::string&)>& file) {
                    for (const std::string& name : entries[entry].files) file(name);
                },
                c.pages > 0 ? nlohmann::json("rec.html") : nlohmann::json(nullptr), c.complete);
        }
        whole["streams"] = Ordered::array();
        for (const Entry& entry : entries) {
            Ordered member = entry.members;
            member["files"] = entry.files;
            whole["streams"].push_back(member);
        }
        // Without pages the contact sheet is null and not left out.
        whole["contact_sheet"] = c.pages > 0 ? Ordered("rec.html") : Ordered(nullptr);
        whole["complete"] = c.complete;
        // The arguments ask for an indent of 2 and for UTF-8 kept unescaped, with invalid bytes
        // replaced; the file also ends in a line break.
        EXPECT_EQ(FileText(dir / "rec.json"),
                  whole.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        // A table has no "complete" member, so an interrupted run is marked by an extra line at
        // its end.
        EXPECT_EQ(FileText(dir / "rec.csv"), csv + (c.complete ? "" : IndexCsvIncompleteLine()));
    }
}

// Until Close() the index has only its temporary names: a directory with
// an index holds a finished run.
TEST(IndexStreamTest, TakesItsNamesOnlyWhenClosed) {
    testing::TempDirectory dir;
    const WriterContext context = Recording(dir.Path().string());
    {
        IndexStream index(context, Ordered::object(), false);
        // A page is handed over first, so the check covers an index that already has content.
        index.Ended(0, Pages(0x103, "rec.eng", 1)[0]);
        EXPECT_FALSE(std::filesystem::exists(dir / "rec.json"));
        EXPECT_FALSE(std::filesystem::exists(dir / "rec.csv"));
    }
    // Not closed (a failure unwinding): nothing is left.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(IndexStreamTest, TeletextCueRows) {
    WriterStream page;
    page.pid = 0x101;
    page.language = "fra";
    page.teletext = true;
    page.teletextPage = {0, 0x88};
    const TeletextCue cue = Cue(2);
    // Objects are compared here and not text, so the order of members does not count. The pid
    // 0x101 is 257, and a line without a colour gets null.
    EXPECT_EQ(TeletextCueJson(page, cue),
              nlohmann::json::parse(R"({"pid": 257, "teletext_page": "888", "number": 2, "start_ms": 2000,
                  "end_ms": 2700, "lines": [{"row": 21, "colour": "yellow", "text": "Bonsoir \"2\""},
                  {"row": 23, "colour": null, "text": "et bienvenue"}]})"));
    // A cue takes one row however many lines it has: they are joined by a line break in the quoted
    // text, and only the first row, 21, is kept. The eleven columns between end_ms and first_row
    // stay empty.
    EXPECT_EQ(TeletextCsvRow(page, cue),
              "teletext,257,888,fra,2,2000,2700,,,,,,,,,,,,21,\"Bonsoir \"\"2\"\"\net bienvenue\"\n");
}

}  // namespace
}  // namespace kelvane::cli
