/*
 * Checks the text that page records turn into: CSV rows, JSON members and the HTML contact sheet.
 * TwoPages() builds its records through a PageTimeline, and Csv(), Json() and Sheet() each put
 * such records into one of the three forms. The tests then compare whole rows and objects, or look
 * for fragments of the HTML. Recognised texts travel beside the records, matched to them by
 * position.
 */
#include "images/contact_sheet.h"
#include "index/subtitle_index.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvane::cli {
namespace {

// The two pages differ on purpose. The first has a PTS and is ended explicitly at 3010 ms; the
// second starts from plain milliseconds, has no PTS and is still open when the timeline finishes.
std::vector<PageRecord> TwoPages() {
    PageTimeline timeline(0x1E3);
    std::vector<PageRecord> pages;
    SetTime first = SetTime::FromMs(1410);
    first.ptsPresent = true;
    // At 90 ticks a millisecond, 126902 is 1410 ms, in agreement with the start time above.
    first.pts = 126902;
    PageRecord& one = timeline.StartPage(first, 5, PixelBox{100, 480, 520, 40});
    one.file = "rec.fra/0001.png";
    one.pageWidth = 720;
    one.pageHeight = 576;
    timeline.EndShownPage(3010);
    // Last() gives the newest page, so the first one is copied out before the second starts.
    pages.push_back(timeline.Last());
    PageRecord& two = timeline.StartPage(3410, 5, PixelBox{90, 470, 540, 60});
    two.file = "rec.fra/0002.png";
    two.pageWidth = 720;
    two.pageHeight = 576;
    // The open page ends with its time-out: 3410 ms and 5 seconds give the 8410 ms expected in the
    // rows below.
    timeline.Finish();
    pages.push_back(timeline.Last());
    return pages;
}

// An empty `texts` means that no OCR was run, and the rows get a null pointer. Otherwise it must
// hold one text for each page, since it is indexed by the page's position; an empty string in it
// is still a text.
std::string Csv(const std::vector<PageRecord>& pages, const std::vector<std::string>& texts = {},
                const std::string& language = "fra") {
    std::string csv = IndexCsvHeader();
    for (size_t i = 0; i < pages.size(); ++i)
        csv += IndexCsvRow(pages[i], language, texts.empty() ? nullptr : &texts[i]);
    return csv;
}

// Follows the same rule for `texts` as Csv(): a null pointer leaves the "text" member out, while
// an empty string gives an empty member.
nlohmann::json Json(const std::vector<PageRecord>& pages, const std::vector<std::string>& texts = {}) {
    nlohmann::json index = nlohmann::json::object();
    index["pages"] = nlohmann::json::array();
    for (size_t i = 0; i < pages.size(); ++i)
        index["pages"].push_back(IndexPageJson(pages[i], texts.empty() ? nullptr : &texts[i]));
    return index;
}

// The contact sheet of the pages, for one stream.
std::string Sheet(const std::string& title, const std::vector<PageRecord>& pages, const std::string& language,
                  bool complete = true) {
    testing::TempDirectory dir;
    WriterContext context;
    context.directory = dir.Path().string();
    context.stem = "rec";
    // The context has just this one stream, so every page below is handed over for stream 0.
    WriterStream& stream = context.streams.emplace_back();
    stream.pid = 0x1E3;
    stream.language = language;
    ContactSheet sheet(context, title);
    for (const PageRecord& page : pages) sheet.Ended(0, page);
    // Whether the run was complete is known to the sheet only here, after the pages were handed
    // over, though the note about it stands above them. The file is therefore read after this
    // call.
    sheet.Close(complete);
    std::ifstream in(dir / "rec.html", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// DVB pages leave the teletext columns (teletext_page, first_row) empty,
// and the text without OCR.
TEST(IndexFilesTest, CsvHasOneLinePerPage) {
    EXPECT_EQ(Csv(TwoPages()),
              "kind,pid,teletext_page,language,number,start_ms,end_ms,page_time_out,x,y,width,height,file,pts,"
              "timeline_start_ms,timeline_end_ms,display_width,display_height,first_row,text\n"
              "dvb,483,,fra,1,1410,3010,5,100,480,520,40,rec.fra/0001.png,126902,1410,3010,720,576,,\n"
              "dvb,483,,fra,2,3410,8410,5,90,470,540,60,rec.fra/0002.png,,3410,8410,720,576,,\n");
}

// A --name template and a stream's language code may hold what CSV quotes.
TEST(IndexFilesTest, CsvQuotesNamesAndLanguagesThatNeedIt) {
    std::vector<PageRecord> pages = TwoPages();
    pages.resize(1);
    // The name holds both a comma and quotes. The whole field is then quoted and each quote inside
    // it doubled, as "e,g" is quoted for its comma alone.
    pages[0].file = "eng,\"x\"/0001.png";
    EXPECT_EQ(
        Csv(pages, {}, "e,g"),
        IndexCsvHeader() +
            "dvb,483,,\"e,g\",1,1410,3010,5,100,480,520,40,\"eng,\"\"x\"\"/0001.png\",126902,1410,3010,720,576,,\n");
}

TEST(IndexFilesTest, JsonCarriesTheSameFields) {
    // Comparing the dumped text also fixes the order of the members: sorted by name, "delay_ms"
    // would come first.
    EXPECT_EQ(IndexClockMembers({"timeline", -250}).dump(), R"({"time_origin":"timeline","delay_ms":-250})");
    nlohmann::json index = Json(TwoPages());
    ASSERT_EQ(index["pages"].size(), 2u);
    // The whole object is compared, so a member added or left out fails as well. A PTS that is not
    // present is null here, where the CSV leaves its field empty.
    EXPECT_EQ(index["pages"][1], nlohmann::json({{"number", 2},
                                                 {"pid", 0x1E3},
                                                 {"start_ms", 3410},
                                                 {"end_ms", 8410},
                                                 {"page_time_out", 5},
                                                 {"x", 90},
                                                 {"y", 470},
                                                 {"width", 540},
                                                 {"height", 60},
                                                 {"file", "rec.fra/0002.png"},
                                                 {"pts", nullptr},
                                                 {"timeline_start_ms", 3410},
                                                 {"timeline_end_ms", 8410},
                                                 {"display_width", 720},
                                                 {"display_height", 576}}));
    EXPECT_EQ(index["pages"][0]["pts"], 126902);
}

TEST(IndexFilesTest, RecognisedTextIsALastFieldQuotedInCsv) {
    const std::vector<std::string> texts = {"She said: \"Wait\",\nthen left.", ""};
    std::string csv = Csv(TwoPages(), texts);
    // The line break stays inside the quoted field, so this one record covers two lines of the
    // file. Searching on to "dvb," shows that the next record starts straight after the closing
    // quote.
    EXPECT_NE(csv.find(",720,576,,\"She said: \"\"Wait\"\",\nthen left.\"\ndvb,"), std::string::npos);
    // The last 13 characters are the end of the second row. A page that was read but gave no text
    // has a quoted empty field, unlike the bare one of a run without OCR.
    EXPECT_EQ(csv.substr(csv.size() - 13), ",720,576,,\"\"\n");
    nlohmann::json index = Json(TwoPages(), texts);
    EXPECT_EQ(index["pages"][0]["text"], texts[0]);
    EXPECT_EQ(index["pages"][1]["text"], "");
    EXPECT_FALSE(Json(TwoPages())["pages"][0].contains("text"));
}

TEST(IndexFilesTest, ContactSheetShowsEveryImageWithItsTimes) {
    // The title and the language hold characters that HTML reserves, so each must appear as
    // entities and not as markup.
    std::string html = Sheet("<rec>&.ts", TwoPages(), "fr\"a");
    EXPECT_NE(html.find("<title>&lt;rec&gt;&amp;.ts</title>"), std::string::npos);
    EXPECT_NE(html.find("PID 0x01E3 [fr&quot;a]: 2 pages"), std::string::npos);
    EXPECT_NE(html.find("<img src=\"rec.fra/0001.png\" width=\"520\" height=\"40\""), std::string::npos);
    // The duration in brackets is the end less the start: 3010 - 1410 = 1600 ms.
    EXPECT_NE(html.find("0:00:01.410 &ndash; 0:00:03.010 (1.600 s)"), std::string::npos);
    EXPECT_NE(html.find("<img src=\"rec.fra/0002.png\""), std::string::npos);
    EXPECT_NE(html.find("class=\"checker\""), std::string::npos);
    EXPECT_EQ(html.find("Incomplete"), std::string::npos);
}

// The sheet of an interrupted run says so under its title.
TEST(IndexFilesTest, ContactSheetOfAnInterruptedRunSaysSo) {
    const std::string html = Sheet("rec.ts", TwoPages(), "fra", false);
    const size_t note = html.find("<p class=\"incomplete\">Incomplete: the run was interrupted");
    ASSERT_NE(note, std::string::npos);
    // The two comparisons place the note after the title and before the first stream's heading.
    EXPECT_LT(html.find("<h1>rec.ts</h1>"), note);
    EXPECT_LT(note, html.find("<h2>"));
}

// The image's name is a URL relative to the sheet, whatever the recording's
// name holds.
TEST(IndexFilesTest, ContactSheetLinksImagesOfAnyRecordingName) {
    std::vector<PageRecord> pages = TwoPages();
    // Left as they are, "#" would start a fragment, "?" a query and "%" an escape, and the link
    // would miss the file. The slash stays, as it separates the folder from the file.
    pages[0].file = "News #3 & 50%?.fra/0001.png";
    // Outside ASCII each UTF-8 byte is escaped by itself, so the two bytes of one letter become
    // %C3%A9.
    pages[1].file = "\xC3\xA9t\xC3\xA9.fra/0002.png";
    const std::string html = Sheet("rec.ts", pages, "fra");
    EXPECT_NE(html.find("<img src=\"News%20%233%20%26%2050%25%3F.fra/0001.png\""), std::string::npos) << html;
    EXPECT_NE(html.find("<img src=\"%C3%A9t%C3%A9.fra/0002.png\""), std::string::npos) << html;
}

// The caption gives the image's size and place on the page, and a frame of
// the page scaled down draws its box there.
TEST(IndexFilesTest, ContactSheetShowsWhereEachImageLies) {
    PageTimeline timeline(0x1E3);
    PageRecord& placed = timeline.StartPage(1410, 5, PixelBox{100, 480, 520, 40});
    placed.pageWidth = 720;
    placed.pageHeight = 576;
    // The finished fields are copied before the second page starts, as Last() then gives that one.
    const PageRecord first = placed;
    timeline.StartPage(3410, 5, PixelBox{90, 470, 540, 60});
    std::string html = Sheet("rec.ts", {first, timeline.Last()}, "");
    EXPECT_NE(html.find("520&times;40 at 100,480 of 720&times;576"), std::string::npos);
    // The percentages are shares of the page's size: 100/720 = 13.889 and 520/720 = 72.222 across,
    // 480/576 = 83.333 and 40/576 = 6.944 down.
    EXPECT_NE(html.find("<div class=\"frame\" style=\"aspect-ratio: 720 / 576\"><div "
                        "class=\"crop\" style=\"left: 13.889%; top: 83.333%; width: 72.222%; "
                        "height: 6.944%\"></div></div>"),
              std::string::npos)
        << html;
    // The second page's size is not known: its place is given, no frame.
    EXPECT_NE(html.find("540&times;60 at 90,470<br>"), std::string::npos);
    // The first and the last match are at the same place, so the sheet has a single frame, that of
    // the first page.
    EXPECT_EQ(html.find("class=\"frame\""), html.rfind("class=\"frame\""));
}

// The hours are not padded, while minutes, seconds and milliseconds are: 3723004 is 3600000 + 2 *
// 60000 + 3 * 1000 + 4. A negative time is written as its magnitude with the sign in front.
TEST(IndexFilesTest, ClockTimes) {
    EXPECT_EQ(ClockTime(0), "0:00:00.000");
    EXPECT_EQ(ClockTime(3723004), "1:02:03.004");
    EXPECT_EQ(ClockTime(-1500), "-0:00:01.500");
}

}  // namespace
}  // namespace kelvane::cli
