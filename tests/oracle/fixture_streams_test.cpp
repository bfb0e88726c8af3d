// Every display set of the fixtures' subtitle streams, decoded by the
// library and by libavcodec, gives the same page. Some of GStreamer's
// objects have a field row below their region, which libavcodec reports as
// "Invalid object location"; that row is transparent, so their pages
// compare like any other.
#include <gtest/gtest.h>

#include <string>

#include "oracle/page_comparison.h"
#include "oracle/fixture_subtitle_streams.h"
#include "support/ts_reader.h"

namespace kelvane::test {
namespace {

using Stream = FixtureSubtitleStream;

TEST(FixtureStreams, EveryDisplaySetShowsWhatLibavcodecShows) {
    for (const Stream& s : FixtureSubtitleStreams()) {
        std::string name = s.path + " PID " + std::to_string(s.pid);
        std::vector<uint8_t> image = ReadFileBytes(s.path);
        ASSERT_FALSE(image.empty()) << name;
        std::vector<PesPacketData> packets = ReadPesPackets(image, s.pid);
        ASSERT_FALSE(packets.empty()) << name;

        SubtitleDecoder decoder;
        LibavSubtitleDecoder libav(s.compositionPageId, s.ancillaryPageId);
        int comparedPagesWithText = 0;
        for (size_t i = 0; i < packets.size(); ++i) {
            const std::vector<uint8_t>& data = packets[i].data;
            uint8_t timeOut = 0;
            DecodeResult result = decoder.DecodePesData(data.data(), static_cast<int32_t>(data.size()),
                                                        s.compositionPageId, s.ancillaryPageId, &timeOut);
            ASSERT_EQ(result, DecodeResult::EndOfDisplaySet) << name << " PES " << i;
            std::optional<LibavPage> page = libav.Decode(data);
            ASSERT_TRUE(page.has_value()) << name << " PES " << i;
            EXPECT_TRUE(SamePage(decoder, page->canvas, ColourSource::DefinedClut)) << name << " PES " << i;
            comparedPagesWithText += decoder.PageCleared() == 0;
        }
        EXPECT_GT(comparedPagesWithText, 0) << name;
    }
}

}  // namespace
}  // namespace kelvane::test
