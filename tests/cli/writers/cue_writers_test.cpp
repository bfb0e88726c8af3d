// The SRT and WebVTT writers: file layout, times, placement, escaping, and
// that ffmpeg reads the files back with the same cues.
#include "probed_cues.h"
#include "srt_text.h"
#include "temp_directory.h"
#include "writers/cue_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace kelvane::cli {
namespace {

using testing::ProbedCues;
using testing::ReadSrt;
using testing::TempDirectory;

TextCue Cue(int64_t start, int64_t end, std::vector<std::string> lines, double top = 0.85, double bottom = 0.95,
            CueAlign align = CueAlign::Center, double left = 0.1, double right = 0.9) {
    TextCue cue;
    cue.startMs = start;
    cue.endMs = end;
    for (std::string& line : lines) cue.lines.push_back({std::move(line), ""});
    cue.placement.top = top;
    cue.placement.bottom = bottom;
    cue.placement.align = align;
    cue.placement.left = left;
    cue.placement.right = right;
    return cue;
}

std::string Document(const std::string& format, const std::vector<TextCue>& cues) {
    return MakeCueWriter(format)->Document(cues);
}

TEST(CueWriters, FormatsByName) {
    EXPECT_EQ(MakeCueWriter("srt")->Extension(), "srt");
    EXPECT_EQ(MakeCueWriter("vtt")->Extension(), "vtt");
    EXPECT_EQ(MakeCueWriter("png"), nullptr);
}

TEST(CueWriters, SrtNumbersCuesInStartOrderAndDropsEmptyLines) {
    std::vector<TextCue> cues = {
        Cue(3723004, 3725000, {"Tonight we travel north", "  ", "to the coast."}),
        Cue(500, 2100, {"- Où étiez-vous ?", "- Ici."}),
        Cue(2200, 2300, {" ", ""}),
        Cue(360000000, 360001000, {"Late"}),
    };
    EXPECT_EQ(Document("srt", cues),
              "1\n00:00:00,500 --> 00:00:02,100\n- Où étiez-vous ?\n- Ici.\n\n"
              "2\n01:02:03,004 --> 01:02:05,000\nTonight we travel north\nto the coast.\n\n"
              "3\n100:00:00,000 --> 100:00:01,000\nLate\n\n");
}

TEST(CueWriters, SrtMarksTopCuesAndColours) {
    TextCue top = Cue(0, 1000, {"Breaking news"}, 0.05, 0.12);
    top.lines[0].colour = "yellow";
    EXPECT_EQ(Document("srt", {top}),
              "1\n00:00:00,000 --> 00:00:01,000\n{\\an8}<font color=\"yellow\">Breaking "
              "news</font>\n\n");
}

TEST(CueWriters, WebVttPlacesCuesWhereThePageShowedThem) {
    struct Case {
        TextCue cue;
        std::string settings;
    };
    const Case cases[] = {
        {Cue(0, 1000, {"bottom"}, 0.842, 0.9549), "line:95.49%,end align:center"},
        {Cue(0, 1000, {"middle"}, 0.6, 0.7), "line:70%,end align:center"},
        {Cue(0, 1000, {"top"}, 0.0512, 0.2), "line:5.12% align:center"},
        {Cue(0, 1000, {"left"}, 0.8, 0.9, CueAlign::Start), "line:90%,end position:10%,line-left align:start"},
        {Cue(0, 1000, {"right"}, 0.8, 0.9, CueAlign::End), "line:90%,end position:90%,line-right align:end"},
        {Cue(0, 1000, {"centred at the left"}, 0.8, 0.9, CueAlign::Center, 0.05, 0.45),
         "line:90%,end position:25% align:center"},
    };
    for (const Case& c : cases) {
        std::string vtt = Document("vtt", {c.cue});
        EXPECT_EQ(vtt,
                  "WEBVTT\n\n1\n00:00:00.000 --> 00:00:01.000 " + c.settings + "\n" + c.cue.lines[0].text + "\n\n");
    }
}

TEST(CueWriters, WebVttEscapesMarkupAndColoursLines) {
    TextCue cue = Cue(61000, 62500, {"Tom & Jerry <3", "a --> b"});
    cue.lines[1].colour = "cyan";
    EXPECT_EQ(Document("vtt", {cue}),
              "WEBVTT\n\n1\n00:01:01.000 --> 00:01:02.500 line:95%,end align:center\n"
              "Tom &amp; Jerry &lt;3\n<c.cyan>a --&gt; b</c>\n\n");
}

TEST(CueWriters, ColourChangesWithinALineColourEachSpan) {
    TextCue cue = Cue(0, 1000, {"Tom says <hi> now"});
    cue.lines[0].spans = {{"Tom says ", ""}, {"<hi>", "yellow"}, {" now", "cyan"}};
    EXPECT_EQ(Document("vtt", {cue}),
              "WEBVTT\n\n1\n00:00:00.000 --> 00:00:01.000 line:95%,end align:center\n"
              "Tom says <c.yellow>&lt;hi&gt;</c><c.cyan> now</c>\n\n");
    EXPECT_EQ(Document("srt", {cue}),
              "1\n00:00:00,000 --> 00:00:01,000\nTom says <font color=\"yellow\"><hi></font><font "
              "color=\"cyan\"> now</font>\n\n");
}

TEST(CueWriters, FfmpegReadsBothFilesWithTheSameCues) {
    std::vector<TextCue> cues = {
        Cue(0, 2200, {"Good evening, and welcome."}),
        Cue(3000, 5200, {"Tonight we travel north", "to the coast."}, 0.05, 0.15),
        Cue(6000, 8200, {"Grüße aus Köln: 1, 2, 3"}, 0.85, 0.95, CueAlign::Start),
        Cue(3661001, 3662999, {"- Où ?", "- Là !"}),
    };
    const std::vector<std::string> expected = {"0.000000,2.200000", "3.000000,2.200000", "6.000000,2.200000",
                                               "3661.001000,1.998000"};
    TempDirectory directory;
    for (const char* format : {"srt", "vtt"}) {
        std::string path = directory / (std::string("cues.") + format);
        std::ofstream(path, std::ios::binary) << Document(format, cues);
        EXPECT_EQ(ProbedCues(path), expected) << format;
    }
}

TEST(CueWriters, SrtReadsBackAsWritten) {
    std::vector<TextCue> cues = {Cue(10, 20, {"a"}), Cue(5, 30, {"b", "c"})};
    testing::SrtDocument document = ReadSrt(Document("srt", cues));
    ASSERT_TRUE(document.ok);
    ASSERT_EQ(document.cues.size(), 2u);
    EXPECT_EQ(document.cues[0].number, 1);
    EXPECT_EQ(document.cues[0].startMs, 5);
    EXPECT_EQ(document.cues[0].lines, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(document.cues[1].endMs, 20);
}

}  // namespace
}  // namespace kelvane::cli
