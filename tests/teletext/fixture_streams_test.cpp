// The subtitle page 888 of the teletext fixture streams against the .srt
// beside each (what a receiver shows): every cue's text exact, and its start
// and end within one PES packet of the truth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/srt_file.h"
#include "support/ts_reader.h"
#include "teletext/teletext_decoder.h"

namespace kelvane::test {
namespace {

using Cue = SrtFileCue;

// Index of the PES packet whose time (ms from the first) is nearest ms.
size_t NearestPes(const std::vector<int64_t>& pesMs, int64_t ms) {
    size_t best = 0;
    for (size_t i = 1; i < pesMs.size(); ++i)
        if (std::llabs(pesMs[i] - ms) < std::llabs(pesMs[best] - ms)) best = i;
    return best;
}

class FixtureStream : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureStream, EveryCueExactAndOnTime) {
    const std::string base = std::string(KELVANE_FIXTURES_DIR) + "/teletext/" + GetParam();
    const auto pes = ReadPesPackets(ReadFileBytes(base + ".ts"), 0x101);
    const std::vector<Cue> truth = ReadSrtFile(base + ".srt");
    ASSERT_FALSE(pes.empty());
    ASSERT_FALSE(truth.empty());

    TeletextDecoder decoder;
    ASSERT_TRUE(decoder.AddPage(0, 0x88, CharacterGroup::WesternEurope));
    const int64_t firstPts = pes.front().pts;
    std::vector<int64_t> pesMs;
    // Each page handed out, as (time in ms, text): a page with text starts a
    // cue, the next page ends it.
    std::vector<std::pair<int64_t, std::string>> shown;
    for (const PesPacketData& packet : pes) {
        ASSERT_TRUE(packet.hasPts);
        pesMs.push_back((packet.pts - firstPts) / 90);
        decoder.DecodePesData(packet.data.data(), static_cast<int32_t>(packet.data.size()), true, packet.pts);
        while (const TeletextPage* page = decoder.TakeCompletedPage()) {
            EXPECT_EQ(page->magazine, 8);
            EXPECT_EQ(page->pageNumber, 0x88);
            ASSERT_TRUE(page->hasPts);
            std::string text;
            for (int32_t i = 0; i < page->rowCount; ++i) {
                EXPECT_EQ(page->rows[i].colour, TeletextColour::White);
                if (i > 0) text += '\n';
                text.append(page->rows[i].text, page->rows[i].textLength);
            }
            shown.emplace_back((page->pts - firstPts) / 90, text);
        }
    }
    std::vector<Cue> cues;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].second.empty()) continue;
        const int64_t end = i + 1 < shown.size() ? shown[i + 1].first : pesMs.back();
        cues.push_back({shown[i].first, end, shown[i].second});
    }
    ASSERT_EQ(cues.size(), truth.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(cues[i].text, truth[i].text) << "cue " << i + 1;
        const auto start = static_cast<long>(NearestPes(pesMs, cues[i].startMs));
        const auto end = static_cast<long>(NearestPes(pesMs, cues[i].endMs));
        EXPECT_LE(std::labs(start - static_cast<long>(NearestPes(pesMs, truth[i].startMs))), 1) << "cue " << i + 1;
        EXPECT_LE(std::labs(end - static_cast<long>(NearestPes(pesMs, truth[i].endMs))), 1) << "cue " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Teletext, FixtureStream, ::testing::Values("ttx_eng_888", "ttx_fra_888"));

}  // namespace
}  // namespace kelvane::test
