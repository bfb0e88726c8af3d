// `kelvane extract --teletext` on the teletext fixture streams against the
// .srt beside each, and on a recording with DVB and teletext subtitles.
#include "program_runner.h"
#include "recording_index.h"
#include "srt_text.h"
#include "temp_directory.h"

#include "support/ts_writer.h"
#include "teletext/teletext_units.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;
using kelvane::test::Boxed;
using kelvane::test::Bytes;
using kelvane::test::Header;
using kelvane::test::HeaderPacket;
using kelvane::test::PesData;
using kelvane::test::RowPacket;
using nlohmann::json;

std::string TeletextFixture(const std::string& name) { return std::string(KELVANE_FIXTURES_DIR) + "/teletext/" + name; }

class TeletextProgram : public ::testing::TestWithParam<const char*> {};

// One PES packet of these streams a second or two: a start within 1000 ms
// of the truth is within one PES packet.
TEST_P(TeletextProgram, WritesEveryCueOfPage888AsTheSrtBesideTheStream) {
    const std::string name = GetParam();
    if (!fs::exists(TeletextFixture(name + ".ts")))
        FAIL() << "missing fixture in " << KELVANE_FIXTURES_DIR << " (tests/data/README.md)";
    TempDirectory dir;
    ProgramRun run = RunKelvane({"extract", TeletextFixture(name + ".ts"), "--teletext", "-o", dir / "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("PID 0x0101 page 888"), std::string::npos) << run.out;

    const SrtDocument truth = ReadSrt(ReadTextFile(TeletextFixture(name + ".srt")));
    const SrtDocument written = ReadSrt(ReadTextFile(dir / "out/" + name + "." + name.substr(4, 3) + ".srt"));
    ASSERT_TRUE(truth.ok);
    ASSERT_TRUE(written.ok);
    ASSERT_EQ(written.cues.size(), truth.cues.size());
    for (size_t i = 0; i < truth.cues.size(); ++i) {
        EXPECT_EQ(written.cues[i].lines, truth.cues[i].lines) << "cue " << i + 1;
        EXPECT_LE(std::llabs(written.cues[i].startMs - truth.cues[i].startMs), 1000) << "cue " << i + 1;
        EXPECT_LE(std::llabs(written.cues[i].endMs - truth.cues[i].endMs), 1000) << "cue " << i + 1;
    }

    // The WebVTT cues stand where rows 21 to 23 are: their bottom edge at
    // the bottom of row 23.
    const std::string vtt = ReadTextFile(dir / "out/" + name + "." + name.substr(4, 3) + ".vtt");
    EXPECT_EQ(vtt.rfind("WEBVTT\n", 0), 0u);
    EXPECT_NE(vtt.find("00:00:00.000 --> 00:00:02.000 line:96%,end align:center\n"), std::string::npos) << vtt;

    const json index = ReadIndex(dir / "out/" + name + ".json");
    const json entry = StreamEntry(index, 0x101, "888");
    ASSERT_TRUE(entry.is_object()) << index.dump(2);
    EXPECT_EQ(entry["cues"], truth.cues.size());
    const json cues = PageCues(index, 0x101, "888");
    ASSERT_EQ(cues.size(), truth.cues.size());
    EXPECT_EQ(cues[0]["lines"].back()["row"], 23);
    std::string lastLine;  // as HTML writes it
    for (char c : truth.cues.back().lines.front()) lastLine += c == '\'' ? std::string("&#39;") : std::string(1, c);
    EXPECT_NE(ReadTextFile(dir / "out/" + name + ".html").find(lastLine), std::string::npos) << lastLine;
}

INSTANTIATE_TEST_SUITE_P(Streams, TeletextProgram, ::testing::Values("ttx_eng_888", "ttx_fra_888"));

constexpr uint16_t kPmtPid = 0x1000;
constexpr uint16_t kDvbPid = 0x102;
constexpr uint16_t kTeletextPid = 0x103;

// A DVB page at 1 s: one region of 100 x 20 pixels filled with entry 1 of
// the default 4-bit CLUT, then the end of the display set.
Bytes FilledDvbPage() {
    return {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x08, 0x05, 0x0B, 0x00, 0xFF, 0x00,
            0x64, 0x01, 0xF4, 0x0F, 0x11, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x0F, 0x00, 0x64,
            0x00, 0x14, 0x4B, 0x00, 0x00, 0x13, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
}

// DVB subtitles on one PID and a Polish teletext subtitle page 150 on
// another: its text at 2 s in yellow, erased at 4 s.
Bytes BothKinds() {
    kelvane::test::TsWriter ts;
    ts.Section(0x0000, kelvane::test::PatSection(1, {{1, kPmtPid}}));
    ts.Section(kPmtPid, kelvane::test::PmtSection(
                            1, kDvbPid,
                            {{0x06, kDvbPid, kelvane::test::SubtitlingDescriptor({{"eng", 0x10, 1, 1}})},
                             {0x06, kTeletextPid, kelvane::test::TeletextDescriptor({{"pol", 2, 1, 0x50}})}}));
    Header page;
    page.magazine = 1;
    page.page = 0x50;
    Header filler = page;
    filler.page = 0xFF;
    filler.subtitle = false;
    ts.Pes(kDvbPid, kelvane::test::PesPacket(0xBD, FilledDvbPage(), 90000));
    ts.Pes(kTeletextPid, kelvane::test::PesPacket(0xBD,
                                                  PesData()
                                                      .Add(HeaderPacket(page))
                                                      .Add(RowPacket(1, 22, Boxed("\x03\x5Cwiat")))
                                                      .Add(HeaderPacket(filler))
                                                      .bytes,
                                                  180000));
    ts.Pes(kTeletextPid,
           kelvane::test::PesPacket(0xBD, PesData().Add(HeaderPacket(page)).Add(HeaderPacket(filler)).bytes, 360000));
    // Null packets, enough for the packet-size probe.
    for (int i = 0; i < 20; ++i) ts.Packet(0x1FFF, Bytes(184, 0xFF));
    return ts.bytes();
}

TEST(TeletextProgramBothKinds, ExtractsTheDvbStreamAndTheTeletextPage) {
    TempDirectory dir;
    const std::string file = dir / "both.ts";
    {
        const Bytes bytes = BothKinds();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ProgramRun plain = RunKelvane({"extract", file, "-o", dir / "plain", "--quiet"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(fs::exists(dir / "plain/both.eng/0001.png"));
    EXPECT_FALSE(fs::exists(dir / "plain/both.pol.srt"));  // teletext only when asked

    ProgramRun both = RunKelvane({"extract", file, "--teletext", "-o", dir / "both"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_TRUE(fs::exists(dir / "both/both.eng/0001.png"));
    const SrtDocument srt = ReadSrt(ReadTextFile(dir / "both/both.pol.srt"));
    ASSERT_TRUE(srt.ok);
    ASSERT_EQ(srt.cues.size(), 1u);
    EXPECT_EQ(srt.cues[0].startMs, 1000);  // on the recording's timeline, from the DVB page at 1 s
    EXPECT_EQ(srt.cues[0].endMs, 3000);
    EXPECT_EQ(srt.cues[0].lines, std::vector<std::string>{"<font color=\"yellow\">\u015Awiat</font>"});
    EXPECT_NE(ReadTextFile(dir / "both/both.pol.vtt").find("<c.yellow>\u015Awiat</c>"), std::string::npos);

    // One index for the recording: each stream and page with what was found
    // and the files written for it, the page's and the cue's rows.
    json index = ReadIndex(dir / "both/both.json");
    ASSERT_TRUE(index.is_object());
    EXPECT_EQ(index["kelvane_index"], 1);
    EXPECT_EQ(index["recording"]["name"], "both.ts");
    EXPECT_EQ(index["recording"]["size"], fs::file_size(file));
    ASSERT_EQ(index["streams"].size(), 2u);
    EXPECT_TRUE(index["streams"][0]["reception"].is_object());
    index["streams"][0].erase("reception");
    EXPECT_EQ(index["streams"], json::parse(R"([
        {"kind": "dvb", "pid": 258, "language": "eng", "sdh": false, "program": 1, "service": null,
         "name": "both.eng", "pages": 1, "files": ["both.eng/0001.png"]},
        {"kind": "teletext", "pid": 259, "teletext_page": "150", "language": "pol", "sdh": false, "program": 1,
         "service": null, "name": "both.pol", "cues": 1, "files": ["both.pol.srt", "both.pol.vtt"]}])"));
    ASSERT_EQ(index["pages"].size(), 1u);
    EXPECT_EQ(index["pages"][0]["pid"], 258);
    EXPECT_EQ(index["pages"][0]["file"], "both.eng/0001.png");
    EXPECT_EQ(index["cues"], json::parse(R"([{"pid": 259, "teletext_page": "150", "number": 1, "start_ms": 1000,
        "end_ms": 3000, "lines": [{"row": 22, "colour": "yellow", "text": "\u015Awiat"}]}])"));
    EXPECT_EQ(index["contact_sheet"], "both.html");
    EXPECT_EQ(index["complete"], true);
    // The CSV: one table of both kinds, each row in the columns of its kind.
    const std::string csv = ReadTextFile(dir / "both/both.csv");
    EXPECT_EQ(csv.rfind("kind,pid,teletext_page,language,number,start_ms,end_ms,page_time_out,x,y,width,height,file,"
                        "pts,timeline_start_ms,timeline_end_ms,display_width,display_height,first_row,text\n",
                        0),
              0u)
        << csv;
    EXPECT_NE(csv.find("\nteletext,259,150,pol,1,1000,3000,,,,,,,,,,,,22,\"\u015Awiat\"\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\ndvb,258,,eng,1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",both.eng/0001.png,"), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;

    // -l picks the teletext page by its language; the DVB stream is in another.
    ProgramRun polish = RunKelvane({"extract", file, "--teletext", "-l", "pol", "-o", dir / "pol", "--quiet"});
    ASSERT_EQ(polish.exitCode, 0) << polish.err;
    EXPECT_TRUE(fs::exists(dir / "pol/both.pol.srt"));
    EXPECT_FALSE(fs::exists(dir / "pol/both.eng/0001.png"));

    ProgramRun unknown = RunKelvane({"extract", file, "--teletext-page", "9x9", "-o", dir / "bad"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("invalid teletext page"), std::string::npos) << unknown.err;
}

// --format applies to the teletext pages as far as it holds text: the text
// formats named, else SubRip and WebVTT; image formats give them nothing.
TEST(TeletextProgramBothKinds, TheTextFormatsAskedForAreTheTeletextPagesFormats) {
    TempDirectory dir;
    const std::string file = dir / "both.ts";
    {
        const Bytes bytes = BothKinds();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const struct {
        const char* formats;
        std::vector<std::string> written;
        std::vector<std::string> absent;
    } cases[] = {
        {"vtt", {".vtt"}, {".srt", ".sup"}},
        {"srt,vtt", {".srt", ".vtt"}, {".sup"}},
        {"sup", {".srt", ".vtt"}, {".sup"}},
        {"png", {".srt", ".vtt"}, {".sup"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formats);
        const std::string out = dir / (std::string("out_") + c.formats);
        // -l pol: the teletext page alone, the DVB stream is in English.
        ProgramRun run = RunKelvane({"extract", file, "--teletext", "-l", "pol", "-f", c.formats, "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const std::string& extension : c.written)
            EXPECT_TRUE(fs::exists(out + "/both.pol" + extension)) << extension;
        for (const std::string& extension : c.absent)
            EXPECT_FALSE(fs::exists(out + "/both.pol" + extension)) << extension;
        EXPECT_TRUE(fs::exists(out + "/both.json"));
        // The summary names each file written, then the contact sheet and
        // the index.
        std::string summary = "PID 0x0103 page 150 [pol]: 1 cue\n";
        for (const std::string& extension : c.written) summary += "  " + out + "/both.pol" + extension + "\n";
        summary += "Contact sheet: " + out + "/both.html\nIndex: " + out + "/both.json, " + out + "/both.csv\n";
        EXPECT_NE(run.out.find(summary), std::string::npos) << run.out;
    }
}

// Teletext asked of a recording that has none: a warning, and the DVB
// subtitles as without the option.
TEST(TeletextProgramBothKinds, TeletextAskedOfARecordingWithoutItWarnsAndGoesOn) {
    const struct {
        const char* option;
        const char* page;
        const char* warning;
    } cases[] = {
        {"--teletext", nullptr, "the file lists no teletext subtitle pages"},
        {"--teletext-page", "888", "the file has no teletext stream for page 888"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        TempDirectory dir;
        std::vector<std::string> arguments = {"extract", Fixture("h264_mp2_ac3_dvbsub.ts"), c.option};
        if (c.page) arguments.push_back(c.page);
        arguments.insert(arguments.end(), {"-o", dir / "out", "--quiet"});
        ProgramRun run = RunKelvane(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, std::string("kelvane: warning: ") + c.warning + "; only the DVB subtitles are extracted\n");
        EXPECT_TRUE(fs::exists(dir / "out/h264_mp2_ac3_dvbsub.eng/0003.png"));
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
