// `kelvane extract --format srt|vtt` on the streams with known text: the
// files, their cues against the ground truth, ffmpeg's reading of them, the
// text in the index, and the errors of the OCR options.
#include "character_errors.h"
#include "probed_cues.h"
#include "program_runner.h"
#include "srt_text.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace kelvane::cli::testing {
namespace {

std::string KnownText(const char* name) { return std::string(KELVANE_FIXTURES_DIR) + "/ocr/" + name; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

// Well-formed UTF-8: no stray continuation bytes, no cut sequences.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

class TextSubtitlesProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(KnownText("text_eng.ts")))
            FAIL() << "missing fixture in " << KELVANE_FIXTURES_DIR << " (tests/data/README.md)";
    }
};

// On the recording's timeline, whose zero is the file's first time stamp,
// each cue starts 1 s before the time its .srt gives.
constexpr int64_t kTimelineShiftMs = 1000;
constexpr int64_t kPageTimeOutMs = 30000;

TEST_F(TextSubtitlesProgram, WritesTheKnownTextInBothFormats) {
    for (const char* name : {"text_eng", "text_fra"}) {
        const std::string stream = std::string(name) + (std::string(name) == "text_eng" ? ".eng" : ".fra");
        TempDirectory out;
        ProgramRun run = RunKelvane({"extract", KnownText((std::string(name) + ".ts").c_str()), "--format", "srt",
                                     "--format", "vtt", "-o", out.Path().string(), "--quiet"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        SrtDocument truth = ReadSrt(ReadTextFile(KnownText((std::string(name) + ".srt").c_str())));
        std::string srtText = ReadTextFile(out / (stream + ".srt"));
        SrtDocument srt = ReadSrt(srtText);
        ASSERT_TRUE(srt.ok) << srtText;
        EXPECT_TRUE(IsUtf8(srtText));
        ASSERT_EQ(srt.cues.size(), truth.cues.size()) << name;
        std::vector<std::string> probed;
        for (size_t i = 0; i < truth.cues.size(); ++i) {
            EXPECT_EQ(srt.cues[i].number, int(i) + 1);
            EXPECT_EQ(srt.cues[i].startMs, truth.cues[i].startMs - kTimelineShiftMs) << name << i;
            // The streams carry no clear after their last page: it ends by its
            // page time-out.
            bool last = i + 1 == truth.cues.size();
            EXPECT_EQ(srt.cues[i].endMs,
                      last ? srt.cues[i].startMs + kPageTimeOutMs : truth.cues[i].endMs - kTimelineShiftMs)
                << name << i;
            EXPECT_EQ(srt.cues[i].lines, truth.cues[i].lines) << name << i;
            char cue[64];
            std::snprintf(cue, sizeof cue, "%.6f,%.6f", srt.cues[i].startMs / 1000.0,
                          (srt.cues[i].endMs - srt.cues[i].startMs) / 1000.0);
            probed.push_back(cue);
        }
        std::string vtt = ReadTextFile(out / (stream + ".vtt"));
        EXPECT_EQ(vtt.rfind("WEBVTT\n\n", 0), 0u);
        EXPECT_TRUE(IsUtf8(vtt));
        EXPECT_EQ(ProbedCues(out / (stream + ".srt")), probed) << name;
        EXPECT_EQ(ProbedCues(out / (stream + ".vtt")), probed) << name;

        nlohmann::json index = nlohmann::json::parse(ReadTextFile(out / (std::string(name) + ".json")));
        ASSERT_EQ(index["pages"].size(), truth.cues.size());
        for (size_t i = 0; i < truth.cues.size(); ++i)
            EXPECT_EQ(index["pages"][i]["text"], Joined(truth.cues[i].lines)) << name << i;
    }
}

// The sheet's markup for a line of text.
std::string HtmlLine(const std::string& line) {
    std::string out = "<div>";
    for (char c : line) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out + "</div>";
}

TEST_F(TextSubtitlesProgram, ContactSheetShowsTheTextUnderEachImage) {
    for (const char* name : {"text_eng", "text_fra"}) {
        TempDirectory out;
        ProgramRun run = RunKelvane({"extract", KnownText((std::string(name) + ".ts").c_str()), "--format", "srt",
                                     "--format", "png", "-o", out.Path().string(), "--quiet"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string stream = std::string(name) + (std::string(name) == "text_eng" ? ".eng" : ".fra");
        SrtDocument srt = ReadSrt(ReadTextFile(out / (stream + ".srt")));
        ASSERT_TRUE(srt.ok) << name;
        ASSERT_FALSE(srt.cues.empty()) << name;
        const std::string sheet = ReadTextFile(out / (std::string(name) + ".html"));
        // Each page's lines after its image and before the next page's.
        size_t at = 0;
        for (size_t i = 0; i < srt.cues.size(); ++i) {
            at = sheet.find("alt=\"page " + std::to_string(i + 1) + "\"", at);
            ASSERT_NE(at, std::string::npos) << name << " page " << i + 1;
            const size_t next = sheet.find("<figure>", at);
            for (const std::string& line : srt.cues[i].lines) {
                const size_t found = sheet.find(HtmlLine(line), at);
                EXPECT_LT(found, next) << name << " page " << i + 1 << ": " << line;
            }
        }
    }
}

TEST_F(TextSubtitlesProgram, OneWorkerWritesWhatManyWrite) {
    TempDirectory one, many;
    for (auto [directory, jobs] : {std::pair{&one, "1"}, std::pair{&many, "6"}}) {
        ProgramRun run = RunKelvane({"extract", KnownText("text_eng.ts"), "--format", "vtt", "-j", jobs, "-o",
                                     directory->Path().string(), "--quiet"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_EQ(ReadTextFile(one / "text_eng.eng.vtt"), ReadTextFile(many / "text_eng.eng.vtt"));
}

TEST_F(TextSubtitlesProgram, MissingLanguageDataIsOneLineNamingThePackage) {
    TempDirectory out;
    ProgramRun run = RunKelvane({"extract", KnownText("text_eng.ts"), "--format", "srt", "--ocr-lang", "eng+kat", "-o",
                                 out.Path().string(), "--quiet"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "kelvane: error: no Tesseract data for the language \"kat\"; install the "
              "Debian package tesseract-ocr-kat\n");
    EXPECT_FALSE(std::filesystem::exists(out / "text_eng.eng.srt"));
}

TEST_F(TextSubtitlesProgram, UnknownLiveCueModeIsAUsageError) {
    ProgramRun run = RunKelvane({"extract", KnownText("text_eng.ts"), "--format", "srt", "--live-cues", "sometimes"});
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
}  // namespace kelvane::cli::testing
