// `kelvane info` and `kelvane extract` on recordings without PAT and PMT: the
// fixtures with PID 0 and their PMT PID dropped list their subtitle PIDs as
// not in the PMT and give, with -p or --teletext-page, what the whole file
// gives.
#include "program_runner.h"
#include "srt_text.h"
#include "temp_directory.h"

#include "support/ts_reader.h"
#include "support/ts_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace kelvane::cli::testing {
namespace {

using nlohmann::json;

// A copy of the 188-byte-packet fixture without the packets of the PIDs dropped.
std::string WithoutPids(const std::string& fixture, const std::vector<uint16_t>& dropped, const std::string& path) {
    const std::vector<uint8_t> image = kelvane::test::ReadFileBytes(Fixture(fixture));
    kelvane::test::TsWriter ts;
    for (size_t at = 0; at + 188 <= image.size(); at += 188) {
        const uint16_t pid = static_cast<uint16_t>(((image[at + 1] & 0x1F) << 8) | image[at + 2]);
        bool drop = false;
        for (const uint16_t d : dropped) drop = drop || d == pid;
        if (drop) continue;
        uint8_t packet[188];
        std::copy(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at) + 188, packet);
        ts.RawPacket(packet);
    }
    EXPECT_TRUE(ts.WriteFile(path));
    return path;
}

TEST(UnlistedProgram, InfoListsThePidsNoPmtLists) {
    struct Case {
        const char* fixture;
        uint16_t pmtPid;
        const char* line;
        json record;
    };
    const Case cases[] = {
        {"h264_mp2_ac3_dvbsub.ts",
         0x1000,
         "  PID 0x0103  DVB subtitles, not in the PMT (PES: data_identifier 0x20, page 1, ",
         {{"pid", 0x103}, {"kind", "dvb_subtitles"}, {"data_identifier", 0x20}, {"page_id", 1}}},
        {"teletext/ttx_eng_888.ts",
         0x0100,
         "  PID 0x0101  teletext, not in the PMT (PES: data_identifier 0x10, ",
         {{"pid", 0x101}, {"kind", "teletext"}, {"data_identifier", 0x10}, {"page_id", nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDirectory dir;
        const std::string file = WithoutPids(c.fixture, {0x0000, c.pmtPid}, dir / "cut.ts");
        ProgramRun text = RunKelvane({"info", file});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_NE(text.out.find("No programs found.\n"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("\nStreams no PMT lists:\n"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find(c.line), std::string::npos) << text.out;
        ProgramRun json_run = RunKelvane({"info", "--json", file});
        ASSERT_EQ(json_run.exitCode, 0) << json_run.err;
        const json report = json::parse(json_run.out);
        ASSERT_EQ(report["not_in_pmt"].size(), 1u);
        json record = report["not_in_pmt"][0];
        EXPECT_GT(record["pes_packets"].get<int>(), 0);
        record.erase("pes_packets");
        EXPECT_EQ(record, c.record);
        // The whole file lists none.
        ProgramRun whole = RunKelvane({"info", "--json", Fixture(c.fixture)});
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        EXPECT_TRUE(json::parse(whole.out)["not_in_pmt"].empty());
    }
}

// Without a PMT the pages count from the stream's own first page: the
// whole file's count from the program's first video or audio time stamp.
TEST(UnlistedProgram, PidOptionGivesThePagesOfTheWholeFile) {
    TempDirectory dir;
    const std::string file = WithoutPids("h264_mp2_ac3_dvbsub.ts", {0x0000, 0x1000}, dir / "cut.ts");
    for (const auto& [input, out] :
         {std::pair{Fixture("h264_mp2_ac3_dvbsub.ts"), dir / "whole"}, {file, dir / "cut"}}) {
        ProgramRun run = RunKelvane({"extract", "-p", "0x103", "-o", out, "--quiet", input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const json whole = json::parse(ReadTextFile(dir / "whole/h264_mp2_ac3_dvbsub.json"));
    const json cut = json::parse(ReadTextFile(dir / "cut/cut.json"));
    ASSERT_EQ(cut["pages"].size(), whole["pages"].size());
    ASSERT_FALSE(whole["pages"].empty());
    const int64_t shift = whole["pages"][0]["start_ms"].get<int64_t>();
    for (size_t i = 0; i < whole["pages"].size(); ++i) {
        const json& w = whole["pages"][i];
        const json& c = cut["pages"][i];
        EXPECT_EQ(c["start_ms"].get<int64_t>() + shift, w["start_ms"].get<int64_t>()) << i;
        EXPECT_EQ(c["end_ms"].get<int64_t>() + shift, w["end_ms"].get<int64_t>()) << i;
        EXPECT_EQ(ReadTextFile(dir / "cut/" + c["file"].get<std::string>()),
                  ReadTextFile(dir / "whole/" + w["file"].get<std::string>()))
            << i;
    }
    // A PID that carries no DVB subtitles is still refused.
    ProgramRun video = RunKelvane({"extract", "-p", "0x100", "-o", dir / "video", "--quiet", file});
    EXPECT_NE(video.exitCode, 0);
    EXPECT_NE(video.err.find("is not a DVB subtitle stream"), std::string::npos) << video.err;
}

TEST(UnlistedProgram, TeletextPageOptionGivesTheCuesOfTheWholeFile) {
    for (const char* name : {"ttx_eng_888", "ttx_fra_888"}) {
        SCOPED_TRACE(name);
        TempDirectory dir;
        const std::string fixture = std::string("teletext/") + name + ".ts";
        const std::string file = WithoutPids(fixture, {0x0000, 0x0100}, dir / "cut.ts");
        for (const auto& [input, out] : {std::pair{Fixture(fixture), dir / "whole"}, {file, dir / "cut"}}) {
            ProgramRun run = RunKelvane({"extract", "--teletext-page", "888", "-o", out, "--quiet", input});
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
        // Without its PMT the page has no language.
        const std::string language = std::string(name).substr(4, 3);
        for (const char* extension : {".srt", ".vtt"}) {
            EXPECT_EQ(ReadTextFile(dir / ("cut/cut.und" + std::string(extension))),
                      ReadTextFile(dir / ("whole/" + std::string(name) + "." + language + extension)))
                << extension;
        }
        EXPECT_FALSE(ReadSrt(ReadTextFile(dir / "cut/cut.und.srt")).cues.empty());
    }
}

// ttx_eng_888 cut after the first transport packet of cue 13's PES packet
// (packet 1082), which holds the page header and both rows: the page's cue
// still comes out, with or without the PAT and PMT.
TEST(UnlistedProgram, TeletextPageCutRightAfterItsRowsGivesItsCue) {
    const SrtDocument truth = ReadSrt(ReadTextFile(Fixture("teletext/ttx_eng_888.srt")));
    ASSERT_GE(truth.cues.size(), 13u);
    std::vector<uint8_t> image = kelvane::test::ReadFileBytes(Fixture("teletext/ttx_eng_888.ts"));
    ASSERT_GT(image.size(), 1083u * 188);
    image.resize(1083 * 188);
    TempDirectory dir;
    kelvane::test::TsWriter ts;
    ts.RawBytes(image);
    ASSERT_TRUE(ts.WriteFile(dir / "cut.ts"));
    const std::string withoutPsi = WithoutPids("teletext/ttx_eng_888.ts", {0x0000, 0x0100}, dir / "whole_nopsi.ts");
    kelvane::test::TsWriter cutNoPsi;
    {
        std::vector<uint8_t> bytes = kelvane::test::ReadFileBytes(withoutPsi);
        // The same cut: every packet up to packet 1082 of the fixture but those of PIDs 0 and 0x100.
        size_t kept = 0;
        for (size_t at = 0; at < 1083u * 188; at += 188) {
            const uint16_t pid = static_cast<uint16_t>(((image[at + 1] & 0x1F) << 8) | image[at + 2]);
            if (pid != 0x0000 && pid != 0x0100) ++kept;
        }
        bytes.resize(kept * 188);
        cutNoPsi.RawBytes(bytes);
    }
    ASSERT_TRUE(cutNoPsi.WriteFile(dir / "cut_nopsi.ts"));
    for (const auto& [input, srtName] : {std::pair{"cut.ts", "cut.eng.srt"}, {"cut_nopsi.ts", "cut_nopsi.und.srt"}}) {
        SCOPED_TRACE(input);
        const std::string out = dir / (std::string(input) + ".out");
        ProgramRun run = RunKelvane({"extract", "--teletext-page", "888", "-o", out, "--quiet", dir / input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const SrtDocument written = ReadSrt(ReadTextFile(out + "/" + srtName));
        ASSERT_TRUE(written.ok);
        ASSERT_EQ(written.cues.size(), 13u);
        EXPECT_EQ(written.cues[12].lines, truth.cues[12].lines);
        EXPECT_LE(std::llabs(written.cues[12].startMs - truth.cues[12].startMs), 1000);
        EXPECT_GT(written.cues[12].endMs, written.cues[12].startMs);
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
