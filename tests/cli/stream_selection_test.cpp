#include "cli_error.h"
#include "stream_selection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvane::cli {
namespace {

StreamRecord Stream(uint16_t pid, int32_t type, const char* language, int subtitling)
{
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

Catalogue TwoSubtitleStreams()
{
    Catalogue catalogue;
    catalogue.programs.push_back({1, 0x1000,
                                  {Stream(0x100, 0x02, "", 0), Stream(0x101, 0x81, "eng", 0),
                                   Stream(0x102, 0x06, "eng", 1), Stream(0x103, 0x06, "fra", 1)}});
    return catalogue;
}

std::vector<uint16_t> Pids(const std::vector<SelectedStream>& selected)
{
    std::vector<uint16_t> pids;
    for (const SelectedStream& s : selected)
        pids.push_back(s.pid);
    return pids;
}

std::string ErrorOf(const std::vector<uint16_t>& pids, const std::string& language)
{
    try {
        SelectStreams(TwoSubtitleStreams(), pids, language);
    } catch (const CliError& error) {
        return error.what();
    }
    return "";
}

TEST(StreamSelectionTest, ParsesDecimalAndHexadecimalPids)
{
    const struct {
        const char* text;
        int pid;  // -1: refused
    } cases[] = {
        {"259", 259},   {"0x103", 0x103}, {"0X1fff", 0x1FFF}, {"0", 0},  {"8191", 8191},
        {"8192", -1},   {"0x2000", -1},   {"-1", -1},         {"", -1},  {"0x", -1},
        {"12abc", -1},  {"0x1g", -1},     {"99999999999", -1},
    };
    for (const auto& c : cases) {
        if (c.pid < 0)
            EXPECT_THROW(ParsePid(c.text), CliError) << c.text;
        else
            EXPECT_EQ(ParsePid(c.text), c.pid) << c.text;
    }
}

TEST(StreamSelectionTest, ChoosesDvbSubtitleStreams)
{
    EXPECT_EQ(Pids(SelectStreams(TwoSubtitleStreams(), {}, "")),
              (std::vector<uint16_t>{0x102, 0x103}));
    EXPECT_EQ(Pids(SelectStreams(TwoSubtitleStreams(), {0x103, 0x103}, "")),
              (std::vector<uint16_t>{0x103}));
    EXPECT_EQ(Pids(SelectStreams(TwoSubtitleStreams(), {}, "fra")),
              (std::vector<uint16_t>{0x103}));
    EXPECT_EQ(SelectStreams(TwoSubtitleStreams(), {0x102}, "")[0].language, "eng");
}

TEST(StreamSelectionTest, RefusesWhatIsNotADvbSubtitleStream)
{
    EXPECT_EQ(ErrorOf({0x101}, ""), "PID 0x0101 (257) is not a DVB subtitle stream");
    EXPECT_EQ(ErrorOf({0x1FFF}, ""), "PID 0x1FFF (8191) is not a DVB subtitle stream");
    EXPECT_EQ(ErrorOf({}, "deu"), "no chosen DVB subtitle stream is in the language \"deu\"");
    Catalogue none;
    none.programs.push_back({1, 0x1000, {Stream(0x100, 0x02, "", 0)}});
    EXPECT_THROW(SelectStreams(none, {}, ""), CliError);
}

}  // namespace
}  // namespace kelvane::cli
