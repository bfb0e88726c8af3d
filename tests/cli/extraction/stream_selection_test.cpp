#include "cli_error.h"
#include "extraction/stream_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kelvane::cli {
namespace {

// A filter of one language, none for "".
StreamFilter Languages(const std::string& language) {
    return language.empty() ? StreamFilter{} : StreamFilter{{language}, std::nullopt, false};
}

StreamRecord Stream(uint16_t pid, int32_t type, const char* language, int subtitling) {
    StreamRecord stream;
    stream.pid = pid;
    stream.streamType = type;
    std::memcpy(stream.details.language, language, std::strlen(language));
    stream.details.subtitlingCount = subtitling;
    for (int i = 0; i < subtitling; ++i) {
        SubtitlingEntry entry{};
        std::memcpy(entry.language, language, std::strlen(language));
        stream.subtitling.push_back(entry);
    }
    return stream;
}

Catalogue TwoSubtitleStreams() {
    Catalogue catalogue;
    catalogue.programs.push_back({1,
                                  0x1000,
                                  {Stream(0x100, 0x02, "", 0), Stream(0x101, 0x81, "eng", 0),
                                   Stream(0x102, 0x06, "eng", 1), Stream(0x103, 0x06, "fra", 1)}});
    return catalogue;
}

StreamRecord WithTeletext(StreamRecord stream, const std::vector<TeletextEntry>& entries) {
    stream.teletext = entries;
    stream.details.teletextCount = static_cast<int32_t>(entries.size());
    return stream;
}

std::vector<uint16_t> Pids(const std::vector<SelectedStream>& selected) {
    std::vector<uint16_t> pids;
    for (const SelectedStream& s : selected) pids.push_back(s.pid);
    return pids;
}

std::string ErrorOf(const Catalogue& catalogue, const std::vector<uint16_t>& pids, const std::string& language) {
    try {
        SelectStreams(catalogue, pids, Languages(language));
    } catch (const CliError& error) {
        return error.what();
    }
    return "";
}

std::string ErrorOf(const std::vector<uint16_t>& pids, const std::string& language) {
    return ErrorOf(TwoSubtitleStreams(), pids, language);
}

TEST(StreamSelectionTest, ParsesDecimalAndHexadecimalPids) {
    const struct {
        const char* text;
        int pid;  // -1: refused
    } cases[] = {
        {"259", 259},  {"0x103", 0x103}, {"0X1fff", 0x1FFF},  {"0", 0}, {"8191", 8191},
        {"8192", -1},  {"0x2000", -1},   {"-1", -1},          {"", -1}, {"0x", -1},
        {"12abc", -1}, {"0x1g", -1},     {"99999999999", -1},
    };
    for (const auto& c : cases) {
        if (c.pid < 0)
            EXPECT_THROW(ParsePid(c.text), CliError) << c.text;
        else
            EXPECT_EQ(ParsePid(c.text), c.pid) << c.text;
    }
}

TEST(StreamSelectionTest, ChoosesDvbSubtitleStreams) {
    EXPECT_EQ(Pids(SelectStreams(TwoSubtitleStreams(), {}, Languages(""))), (std::vector<uint16_t>{0x102, 0x103}));
    EXPECT_EQ(Pids(SelectStreams(TwoSubtitleStreams(), {0x103, 0x103}, Languages(""))), (std::vector<uint16_t>{0x103}));
    EXPECT_EQ(Pids(SelectStreams(TwoSubtitleStreams(), {}, Languages("fra"))), (std::vector<uint16_t>{0x103}));
    EXPECT_EQ(SelectStreams(TwoSubtitleStreams(), {0x102}, Languages(""))[0].language, "eng");
}

TEST(StreamSelectionTest, RefusesWhatIsNotADvbSubtitleStream) {
    EXPECT_EQ(ErrorOf({0x101}, ""), "PID 0x0101 (257) is not a DVB subtitle stream");
    EXPECT_EQ(ErrorOf({0x1FFF}, ""), "PID 0x1FFF (8191) is not a DVB subtitle stream");
    EXPECT_EQ(ErrorOf({}, "deu"),
              "no chosen DVB subtitle stream is in the language \"deu\" (the "
              "file's DVB subtitle streams: PID 0x0102 eng, PID 0x0103 fra)");
    Catalogue none;
    none.programs.push_back({1, 0x1000, {Stream(0x100, 0x02, "", 0)}});
    EXPECT_THROW(SelectStreams(none, {}, Languages("")), CliError);
}

TEST(StreamSelectionTest, LanguagesMatchInEitherCaseAndEitherIso639Form) {
    Catalogue catalogue;
    catalogue.programs.push_back(
        {1, 0x1000, {Stream(0x102, 0x06, "GER", 1), Stream(0x103, 0x06, "fra", 1), Stream(0x104, 0x06, "", 1)}});
    const struct {
        const char* language;
        std::vector<uint16_t> pids;
    } cases[] = {
        {"deu", {0x102}}, {"ger", {0x102}}, {"Deu", {0x102}}, {"FRA", {0x103}}, {"fre", {0x103}}, {"fra", {0x103}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pids(SelectStreams(catalogue, {}, Languages(c.language))), c.pids) << c.language;
    EXPECT_EQ(SelectStreams(catalogue, {0x102}, Languages("deu"))[0].language, "GER");
    EXPECT_EQ(ErrorOf(catalogue, {0x102}, "eng"),
              "no chosen DVB subtitle stream is in the language \"eng\" (the file's DVB "
              "subtitle streams: PID 0x0102 GER, PID 0x0103 fra, PID 0x0104 without a language)");
}

// teletext_type 2 is a subtitle page, 5 one for the hearing impaired, 1 the
// initial page (EN 300 468).
TEST(StreamSelectionTest, TeletextSubtitlesAreNamedWithTheirPages) {
    Catalogue catalogue;
    catalogue.programs.push_back({1,
                                  0x1000,
                                  {Stream(0x100, 0x02, "", 0),
                                   WithTeletext(Stream(0x101, 0x06, "", 0), {{{'d', 'e', 'u', 0}, 0x01, 1, 0x00},
                                                                             {{'d', 'e', 'u', 0}, 0x02, 1, 0x50},
                                                                             {{'d', 'e', 'u', 0}, 0x05, 1, 0x49}}),
                                   WithTeletext(Stream(0x102, 0x06, "", 0), {{{'f', 'r', 'a', 0}, 0x01, 1, 0x00}})}});
    catalogue.programs.push_back({2, 0x1001, {catalogue.programs[0].streams[1]}});
    Catalogue initialPagesOnly;
    initialPagesOnly.programs.push_back(
        {1, 0x1000, {WithTeletext(Stream(0x102, 0x06, "", 0), {{{'f', 'r', 'a', 0}, 0x01, 1, 0}})}});
    const struct {
        const Catalogue* catalogue;
        std::vector<uint16_t> pids;
        const char* message;
    } cases[] = {
        {&catalogue,
         {},
         "the file has no DVB subtitle streams; its subtitles are teletext (PID 0x0101 page 150 "
         "deu, page 149 deu (hearing impaired)); extract them with --teletext"},
        {&catalogue, {0x100}, "PID 0x0100 (256) is not a DVB subtitle stream"},
        {&initialPagesOnly, {}, "the file has no DVB subtitle streams"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(*c.catalogue, c.pids, ""), c.message);
    // Teletext PIDs are the teletext selection's: they choose no DVB stream.
    for (const std::vector<uint16_t>& pids : {std::vector<uint16_t>{0x101}, std::vector<uint16_t>{0x102, 0x101}})
        EXPECT_TRUE(SelectStreams(catalogue, pids, Languages("")).empty());
}

}  // namespace
}  // namespace kelvane::cli
