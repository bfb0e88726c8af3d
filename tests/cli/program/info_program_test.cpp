/*
 * Runs the `info` command as a separate program on transport stream files and checks its exit
 * code, its standard output and its standard error. The JSON form is compared field by field with
 * the catalogue the library gives for the same file, while the text form is matched against fixed
 * lines. Other tests first build their input in a temporary directory: a cut or filtered copy of a
 * fixture, or a small stream written from hand-made tables. Those inputs drive the cases a whole
 * recording doesn't reach, such as a short file, absent tables or a codec known by its descriptor
 * alone.
 */
#include "info/descriptor_text.h"
#include "info/dvb_text.h"
#include "library_reference.h"
#include "program_runner.h"
#include "temp_directory.h"

#include "support/ts_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kelvane::cli::testing {
namespace {

using nlohmann::json;

// Each name goes through Fixture() to get its path. A new entry is compared with the library by
// JsonMatchesTheLibrarysCatalogue but gets no text check until it also has a case in
// TextShowsTheFixturesStreams.
const char* const kFixtures[] = {
    "h264_mp2_ac3_dvbsub.ts",   "mpeg2_ac3desc_2subs.ts",   "mpeg2_latm_dvbsub_192.ts",
    "mpeg2_latm_dvbsub_204.ts", "mpeg2_latm_dvbsub_208.ts",
};

// Gives the JSON value expected for a language field. A language that LanguageText turns into an
// empty string must be printed as null, not as "", so a comparison against the plain text would
// fail for streams without one.
json LanguageOf(const uint8_t language[4]) {
    std::string text = LanguageText(language);
    return text.empty() ? json(nullptr) : json(text);
}

// Compares one printed stream with the library's record of it; `at` names the fixture and stream
// in each failure message. An ASSERT in here returns from this helper alone, so the calling loop
// still goes on to the next stream after a mismatch in size.
void ExpectStreamMatches(const json& printed, const StreamRecord& stream, const std::string& at) {
    EXPECT_EQ(printed["pid"], stream.pid) << at;
    EXPECT_EQ(printed["stream_type"], stream.streamType) << at;
    // The record holds a number used as a flag and the JSON holds a boolean, hence the comparison
    // with 0 before the two are matched.
    EXPECT_EQ(printed["selected_for_analysis"], stream.details.selectedForAnalysis != 0) << at;
    EXPECT_EQ(printed["language"], LanguageOf(stream.details.language)) << at;
    // The sizes must agree before the loop, which takes its bound from the record and uses the
    // same index on the printed array.
    ASSERT_EQ(printed["subtitling"].size(), stream.subtitling.size()) << at;
    for (size_t i = 0; i < stream.subtitling.size(); ++i) {
        const json& entry = printed["subtitling"][i];
        EXPECT_EQ(entry["language"], LanguageOf(stream.subtitling[i].language)) << at;
        EXPECT_EQ(entry["subtitling_type"], stream.subtitling[i].subtitlingType) << at;
        EXPECT_EQ(entry["composition_page_id"], stream.subtitling[i].compositionPageId) << at;
        EXPECT_EQ(entry["ancillary_page_id"], stream.subtitling[i].ancillaryPageId) << at;
    }
    // For teletext just the number of entries is compared, not their fields. A mismatch returns
    // here and skips the video and audio checks below.
    ASSERT_EQ(printed["teletext"].size(), stream.teletext.size()) << at;
    // The key itself tells whether video details are known: it must be absent, not null, when the
    // record has none. Comparing the two booleans catches both a missing object and one printed
    // without cause.
    EXPECT_EQ(printed.contains("video"), stream.video.has_value()) << at;
    if (stream.video) {
        const VideoInfo& v = *stream.video;
        const json& pv = printed["video"];
        EXPECT_EQ(pv["width"], v.width) << at;
        EXPECT_EQ(pv["height"], v.height) << at;
        EXPECT_EQ(pv["aspect_x"], v.aspectX) << at;
        EXPECT_EQ(pv["aspect_y"], v.aspectY) << at;
        EXPECT_EQ(pv["active_format"], v.activeFormat) << at;
        EXPECT_EQ(pv["frame_period_num"], v.framePeriodNum) << at;
        EXPECT_EQ(pv["frame_period_den"], v.framePeriodDen) << at;
        EXPECT_EQ(pv["profile"], v.profile) << at;
        EXPECT_EQ(pv["level"], v.level) << at;
        EXPECT_EQ(pv["bit_rate"], v.bitRate) << at;
        EXPECT_EQ(pv["picture_structure"], v.pictureStructure) << at;
    }
    // Same rule as for video: the "audio" key is there exactly when the record holds audio
    // details.
    EXPECT_EQ(printed.contains("audio"), stream.audio.has_value()) << at;
    if (stream.audio) {
        const AudioInfo& a = *stream.audio;
        const json& pa = printed["audio"];
        EXPECT_EQ(pa["channels"], a.channels) << at;
        EXPECT_EQ(pa["layer"], a.layer) << at;
        EXPECT_EQ(pa["mpeg_version"], a.mpegVersion) << at;
        EXPECT_EQ(pa["sample_rate"], a.sampleRate) << at;
        EXPECT_EQ(pa["bit_rate"], a.bitRate) << at;
    }
}

// Programs, streams and services are matched by position, so the command must print them in the
// library's order; the same entries in another order fail.
TEST(InfoProgramTest, JsonMatchesTheLibrarysCatalogue) {
    for (const char* name : kFixtures) {
        ProgramRun run = RunKelvane({"info", "--json", Fixture(name)});
        // An ASSERT in the test body ends the whole test, so after a failed run the fixtures later
        // in the list are not tried.
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        json printed = json::parse(run.out);
        Catalogue catalogue = ReferenceCatalogue(Fixture(name));

        EXPECT_EQ(printed["file"], Fixture(name));
        // S_OK is the one scan result that counts as complete; every other code must print false.
        EXPECT_EQ(printed["scan_complete"], catalogue.scanResult == S_OK) << name;
        ASSERT_EQ(printed["programs"].size(), catalogue.programs.size()) << name;
        for (size_t p = 0; p < catalogue.programs.size(); ++p) {
            const ProgramRecord& program = catalogue.programs[p];
            const json& pp = printed["programs"][p];
            EXPECT_EQ(pp["program_number"], program.programNumber) << name;
            EXPECT_EQ(pp["pmt_pid"], program.pmtPid) << name;
            ASSERT_EQ(pp["streams"].size(), program.streams.size()) << name;
            for (size_t s = 0; s < program.streams.size(); ++s)
                ExpectStreamMatches(pp["streams"][s], program.streams[s],
                                    std::string(name) + " stream " + std::to_string(s));
        }
        ASSERT_EQ(printed["services"].size(), catalogue.services.size()) << name;
        for (size_t i = 0; i < catalogue.services.size(); ++i) {
            // The record keeps the name as bytes with a length, in the broadcast's own encoding.
            // It is converted to UTF-8 here because that is the form the JSON carries.
            const ServiceRecord& service = catalogue.services[i];
            EXPECT_EQ(printed["services"][i]["service_id"], service.serviceId) << name;
            EXPECT_EQ(printed["services"][i]["service_name"],
                      DvbTextToUtf8(service.serviceName.data(), service.serviceName.size()))
                << name;
        }
    }
}

// What independent tools report for the fixtures (tests/data/README.md).
TEST(InfoProgramTest, TextShowsTheFixturesStreams) {
    // Each entry is searched for as a piece of the output, in no set order. One that ends in "\n"
    // also fixes the end of its line; one without it leaves the rest open, as "ancillary page "
    // does for the number that follows.
    const struct {
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {"h264_mp2_ac3_dvbsub.ts",
         {"Program 1, PMT PID 0x1000, service 1 \"Channel One\" from \"Kelvane Test\"\n",
          "  PID 0x0100  H.264 video: 720x576, 5:4, Baseline@L4",
          "  PID 0x0101  MPEG-1 audio [deu]: Layer II, 48 kHz, mono, 192 kbit/s\n",
          "  PID 0x0102  AC-3 audio [eng]: 44.1 kHz, stereo, 192 kbit/s\n", "  PID 0x0103  DVB subtitles [eng]\n",
          "      subtitles eng, type 0x10 (DVB subtitles (normal), no monitor aspect ratio "
          "criticality), composition page 1, ancillary page "}},
        {"mpeg2_ac3desc_2subs.ts",
         {"service 1 \"Channel Two\" from \"Kelvane Test\"\n",
          "  PID 0x0100  MPEG-2 video: 720x576, 16:9, 25 fps, Main@Main, ",
          "  PID 0x0101  AC-3 audio: 48 kHz, stereo, 192 kbit/s\n", "  PID 0x0102  DVB subtitles [eng]\n",
          "  PID 0x0103  DVB subtitles [fra]\n"}},
        {"mpeg2_latm_dvbsub_192.ts",
         {"Program 1, PMT PID 0x0100, service 1 \"Channel Three\"",
          "  PID 0x01E1  MPEG-2 video: 720x576, 5:4, 25 fps, Main@Main, ", "  PID 0x01E2  private data\n",
          "  PID 0x01E3  DVB subtitles [fra]\n"}},
        {"mpeg2_latm_dvbsub_204.ts", {"service 1 \"Channel Four\"", "  PID 0x01E2  AAC (LATM) audio: 48 kHz, mono\n"}},
        {"mpeg2_latm_dvbsub_208.ts",
         {"service 1 \"Channel Four\"", "  PID 0x01E2  AAC (LATM) audio: 48 kHz, mono\n",
          "  PID 0x01E3  DVB subtitles [fra]\n"}},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunKelvane({"info", Fixture(c.file)});
        ASSERT_EQ(run.exitCode, 0) << c.file << ": " << run.err;
        // A complete scan must leave standard error empty; an incomplete one would put its warning
        // there.
        EXPECT_EQ(run.err, "") << c.file;
        for (const std::string& line : c.lines)
            EXPECT_NE(run.out.find(line), std::string::npos) << c.file << " lacks: " << line << "\n" << run.out;
    }
}

TEST(InfoProgramTest, AClipShorterThanOneScanChunkIsListed) {
    // 500 packets (94,000 bytes) of the sample: the scan's only chunk is
    // partial, and its whole packets hold the complete catalogue.
    TempDirectory dir;
    std::string file = dir / "short.ts";
    // The filter keeps every PID, so the copy is shortened by the packet count alone.
    CopyPackets(Fixture("h264_mp2_ac3_dvbsub.ts"), file, 500, [](uint16_t) { return true; });
    ProgramRun run = RunKelvane({"info", file});
    EXPECT_EQ(run.exitCode, 0);
    // This is the check that the scan counted as complete: had it not, the warning tested in
    // AnIncompleteScanIsAWarning would be here, with the exit code still 0.
    EXPECT_EQ(run.err, "");
    for (const char* line :
         {"Program 1, PMT PID 0x1000, service 1 \"Channel One\" from \"Kelvane Test\"\n",
          "  PID 0x0100  H.264 video: 720x576, 5:4, Baseline@L4", "  PID 0x0103  DVB subtitles [eng]\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << "lacks: " << line << "\n" << run.out;
}

// Finding too little is no failure: both output forms exit with 0, print what they have and give
// the same warning on standard error, which leaves the JSON on standard output parseable.
TEST(InfoProgramTest, AnIncompleteScanIsAWarning) {
    // Without its PMT packets the program never appears, so the scan reads to
    // the end of the file; the SDT's service is still found.
    TempDirectory dir;
    std::string file = dir / "no_pmt.ts";
    // Dropping PID 0x1000 removes the PMT but keeps the PAT, which is why the warning can still
    // name the PID where the PMT was due.
    CopyPackets(Fixture("h264_mp2_ac3_dvbsub.ts"), file, 3000, [](uint16_t pid) { return pid != 0x1000; });
    const std::string warning = "kelvane: warning: " + file +
                                ": the scan ended before the catalogue was complete (no PMT on PID 0x1000, which "
                                "the PAT names, in the scanned part); showing what was found\n";

    ProgramRun text = RunKelvane({"info", file});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.err, warning);
    // The subtitle PID that no PMT lists is found in its PES.
    EXPECT_EQ(text.out, file +
                            "\nStart 1.400000 s, duration 00:00:01.120 (PCR of PID 0x0100)\n"
                            "No programs found.\n"
                            "Without a program: service 1 \"Channel One\" from \"Kelvane Test\"\n"
                            "Streams no PMT lists:\n"
                            "  PID 0x0103  DVB subtitles, not in the PMT (PES: data_identifier 0x20, page 1, 1 PES "
                            "packet in the scanned part)\n");

    // From here on this variable hides the alias `json`, so the type is written out as
    // nlohmann::json below.
    ProgramRun json = RunKelvane({"info", "--json", file});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.err, warning);
    nlohmann::json printed = nlohmann::json::parse(json.out);
    EXPECT_EQ(printed["scan_result"], "E_SCAN_INCOMPLETE");
    EXPECT_EQ(printed["scan_complete"], false);
    EXPECT_EQ(printed["programs"].size(), 0u);
    EXPECT_EQ(printed["services"][0]["service_name"], "Channel One");
}

// The note names what the scanned part lacked, and only `info` prints it.
TEST(InfoProgramTest, TheScanNoteSaysWhatIsMissing) {
    // `missing` is the text expected between the brackets of the warning. Two gaps are joined by
    // "; ", as in the first case. Without a PAT, the second case expects that gap alone to be
    // named.
    const struct {
        const char* name;
        std::vector<uint16_t> dropped;
        const char* missing;
    } cases[] = {
        {"no PMT, no SDT", {0x1000, 0x11}, "no PMT on PID 0x1000, which the PAT names, in the scanned part; no SDT"},
        {"no PAT", {0x0000}, "no PAT naming a program in the scanned part"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so neither cut.ts nor the out folder of one case is seen by the
        // next.
        TempDirectory dir;
        std::string file = dir / "cut.ts";
        // Keeps a packet when its PID is not among the dropped ones, that is, when the search runs
        // to the end of the list.
        CopyPackets(Fixture("h264_mp2_ac3_dvbsub.ts"), file, 3000, [&](uint16_t pid) {
            return std::find(c.dropped.begin(), c.dropped.end(), pid) == c.dropped.end();
        });
        ProgramRun info = RunKelvane({"info", file});
        EXPECT_EQ(info.exitCode, 0) << c.name;
        EXPECT_EQ(info.err, "kelvane: warning: " + file + ": the scan ended before the catalogue was complete (" +
                                c.missing + "); showing what was found\n")
            << c.name;
        // The same cut file goes through `extract`, where the note must not appear. Its exit code
        // is left unchecked, as the point is the text on standard error.
        ProgramRun extract = RunKelvane({"extract", "--quiet", "-f", "sup", "-o", dir / "out", file});
        EXPECT_EQ(extract.err.find("the scan ended"), std::string::npos) << c.name << ": " << extract.err;
    }
}

// start_time and duration beside ffprobe's (ffprobe -show_entries
// format=start_time,duration, measured on these files). The start is the
// earliest PTS in both; the duration is the PCR's span here, ffprobe's runs
// from the earliest PTS to the end of the last frame: they differ by that
// frame and by how far the last PCR leads the last PTS, a tenth of a second
// on these files. ffprobe gives no duration for the OCR fixtures.
TEST(InfoProgramTest, StartAndDurationAgreeWithFfprobe) {
    const struct {
        const char* file;
        double start;
        double duration;  // negative: ffprobe gives none
    } cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", 1.400000, 8.010022},
        {"mpeg2_ac3desc_2subs.ts", 1.434667, 8.005333},
        {"mpeg2_latm_dvbsub_192.ts", 1.418667, 8.021333},
        {"mpeg2_latm_dvbsub_204.ts", 1.418667, 8.021333},
        {"mpeg2_latm_dvbsub_208.ts", 1.418667, 7.872000},
        {"ocr/text_eng.ts", 1.400000, -1},
        {"ocr/text_fra.ts", 1.400000, -1},
        {"teletext/ttx_eng_888.ts", 2.000000, 44.000000},
        {"teletext/ttx_fra_888.ts", 2.000000, 29.000000},
    };
    const std::string data = KELVANE_TEST_DATA_DIR;
    for (const auto& c : cases) {
        ProgramRun run = RunKelvane({"info", "--json", data + "/" + c.file});
        ASSERT_EQ(run.exitCode, 0) << c.file << ": " << run.err;
        const json printed = json::parse(run.out);
        // Both values are checked to be numbers first, because get<double>() throws on null and
        // would hide which file failed.
        ASSERT_TRUE(printed["start_time"].is_number()) << c.file;
        ASSERT_TRUE(printed["duration"].is_number()) << c.file;
        // The allowance of a millionth covers the rounding of the table to six decimals and no
        // more. A PTS tick is 1/90000 s, about 0.000011 s, so a start that is off by one tick
        // fails: 1.434667 stands for 129120 ticks, or 1.4346667 s.
        EXPECT_NEAR(printed["start_time"].get<double>(), c.start, 0.000001) << c.file;
        EXPECT_EQ(printed["duration_from"], "pcr") << c.file;
        if (c.duration >= 0) {
            // 0.15 s leaves room for the tenth of a second by which the two ways of measuring
            // differ.
            EXPECT_NEAR(printed["duration"].get<double>(), c.duration, 0.15) << c.file;
        } else {
            // With no outside figure to compare with, the duration just has to be above zero.
            EXPECT_GT(printed["duration"].get<double>(), 0.0) << c.file;
        }
    }
}

// A stream_type 6 stream with an enhanced_AC-3 descriptor (0x7A) is E-AC-3,
// as one with an AC-3 descriptor (0x6A) is AC-3.
TEST(InfoProgramTest, EnhancedAc3IsNamedByItsDescriptor) {
    using namespace kelvane::test;
    // The stream's descriptors are one run of bytes: the 0x7A descriptor first, then the language
    // descriptor appended to it. The language is what puts [eng] in the expected line.
    Bytes eac3 = Descriptor(0x7A, Bytes{0x00});
    const Bytes language = Iso639Descriptor("eng");
    eac3.insert(eac3.end(), language.begin(), language.end());
    TsWriter ts;
    // The PAT sends program 1 to PID 0x100, where the PMT follows. All three streams have
    // stream_type 6, so their descriptors alone tell them apart; the second has just a language
    // and must stay "private data".
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x1FFF,
                                 {{0x06, 0x101, eac3},
                                  {0x06, 0x102, Iso639Descriptor("fra")},
                                  {0x06, 0x103, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
    ts.Null(1200);
    TempDirectory dir;
    const std::string file = dir / "eac3.ts";
    ASSERT_TRUE(ts.WriteFile(file));
    ProgramRun text = RunKelvane({"info", file});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("  PID 0x0101  E-AC-3 audio [eng]\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  PID 0x0102  private data [fra]\n"), std::string::npos) << text.out;
    ProgramRun run = RunKelvane({"info", "--json", file});
    // parse() throws on output that is not JSON, so a run that printed none fails the test here.
    const json printed = json::parse(run.out);
    EXPECT_EQ(printed["programs"][0]["streams"][0]["type"], "E-AC-3 audio");
    EXPECT_EQ(printed["programs"][0]["streams"][0]["stream_type"], 6);
    // stream_type stays the 6 that the PMT gives, while the type read from the descriptor is
    // printed beside it as 0x87, which is 135 in the JSON.
    EXPECT_EQ(printed["programs"][0]["streams"][0]["described_stream_type"], 0x87);
}

}  // namespace
}  // namespace kelvane::cli::testing
