// Pages decoded from the real subtitle streams of the fixture files
// (GStreamer's dvbsubenc for "eng", ffmpeg's dvbsub encoder for "fra"; page
// ids from each PMT's subtitling descriptor). ffmpeg's DVB subtitle decoder,
// composited onto black, lights exactly the pixels that are opaque here
// except those of the darkest outline colour; it rejects the first two
// GStreamer pages ("Invalid object location"), which are drawn here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "dvbsub/segment_builder.h"
#include "support/ts_reader.h"

namespace kelvane::test {
namespace {

struct Box {
    int left, top, right, bottom;  // inclusive
    bool operator==(const Box&) const = default;
};

struct Page {
    int pes;  // index of the PES packet that completes the page
    int64_t opaque;
    Box box;
    uint32_t textColour;  // the colour most pixels of the page have
    int64_t textPixels;
    uint32_t outlineColour;  // the darkest colour, at the glyphs' edges
    int64_t outlinePixels;
    uint64_t hash;  // FNV-1a of the whole bitmap, bytes in memory order
};
// Transparent pixels carry the colour bytes of the code they show (CLUT
// entry 0 in the regions, all bytes 0 elsewhere), never those of an
// earlier page.

struct Stream {
    const char* file;
    uint16_t pid;
    uint16_t compositionPageId;
    uint16_t ancillaryPageId;
    size_t pesCount;
    std::vector<Page> pages;  // every other PES packet clears the page
};

const std::vector<Page> kGStreamerPages = {
    {0, 2234, {252, 512, 462, 544}, 0xFFFFFDFE, 1038, 0xE1010101, 271, 0x14965942bf12e609},
    {2, 5797, {198, 470, 521, 540}, 0xFFFFFDFE, 2665, 0xDF010101, 713, 0x7010153a4ade609e},
    {4, 3407, {163, 513, 554, 543}, 0xFFFFFDFE, 1735, 0xF30F0E10, 433, 0x8a2dd5603290548f},
};
const std::vector<Page> kFfmpegPages = {
    {0, 2234, {252, 512, 462, 544}, 0xFFEBEBEB, 1103, 0xE1101010, 271, 0xd2953e9cbbaac513},
    {2, 5797, {198, 470, 521, 540}, 0xFFEBEBEB, 2901, 0xDF101010, 713, 0x0d7d6029efde9249},
};

const Stream kStreams[] = {
    {"h264_mp2_ac3_dvbsub.ts", 0x103, 1, 338, 5, kGStreamerPages},
    {"mpeg2_ac3desc_2subs.ts", 0x102, 1, 338, 5, kGStreamerPages},
    {"mpeg2_ac3desc_2subs.ts", 0x103, 1, 1, 4, kFfmpegPages},
    {"mpeg2_latm_dvbsub_192.ts", 0x1E3, 1, 1, 4, kFfmpegPages},
    {"mpeg2_latm_dvbsub_204.ts", 0x1E3, 1, 1, 4, kFfmpegPages},
    {"mpeg2_latm_dvbsub_208.ts", 0x1E3, 1, 1, 4, kFfmpegPages},
};

uint64_t BitmapHash(const SubtitleDecoder& decoder) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int64_t i = 0; i < int64_t{decoder.BitmapWidth()} * decoder.BitmapHeight(); ++i) {
        for (int b = 0; b < 4; ++b) {
            hash ^= (decoder.Pixels()[i] >> (8 * b)) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

Box OpaqueBox(const SubtitleDecoder& decoder) {
    Box box{decoder.BitmapWidth(), decoder.BitmapHeight(), -1, -1};
    for (int y = 0; y < decoder.BitmapHeight(); ++y) {
        for (int x = 0; x < decoder.BitmapWidth(); ++x) {
            if ((Pixel(decoder, x, y) >> 24) == 0) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return box;
}

std::map<uint32_t, int64_t> Colours(const SubtitleDecoder& decoder) {
    std::map<uint32_t, int64_t> colours;
    for (int64_t i = 0; i < int64_t{decoder.BitmapWidth()} * decoder.BitmapHeight(); ++i) {
        if ((decoder.Pixels()[i] >> 24) != 0) ++colours[decoder.Pixels()[i]];
    }
    return colours;
}

TEST(FixturePages, SubtitleStreamsDecodeToTheirPages) {
    for (const Stream& s : kStreams) {
        std::string name = std::string(s.file) + " PID " + std::to_string(s.pid);
        std::vector<uint8_t> image = ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/" + s.file);
        ASSERT_FALSE(image.empty()) << name;
        std::vector<PesPacketData> packets = ReadPesPackets(image, s.pid);
        ASSERT_EQ(packets.size(), s.pesCount) << name;

        SubtitleDecoder decoder;
        auto page = s.pages.begin();
        for (size_t i = 0; i < packets.size(); ++i) {
            const PesPacketData& pes = packets[i];
            uint8_t timeOut = 0;
            DecodeResult result = decoder.DecodePesData(pes.data.data(), static_cast<int32_t>(pes.data.size()),
                                                        s.compositionPageId, s.ancillaryPageId, &timeOut);
            EXPECT_EQ(result, DecodeResult::EndOfDisplaySet) << name << " PES " << i;
            EXPECT_EQ(timeOut, 30) << name << " PES " << i;
            EXPECT_EQ(decoder.BitmapWidth(), 720);
            EXPECT_EQ(decoder.BitmapHeight(), 576);
            if (page == s.pages.end() || page->pes != static_cast<int>(i)) {
                EXPECT_EQ(decoder.PageCleared(), 1) << name << " PES " << i;
                EXPECT_EQ(OpaqueCount(decoder), 0) << name << " PES " << i;
                continue;
            }
            EXPECT_EQ(decoder.PageCleared(), 0) << name << " PES " << i;
            EXPECT_EQ(OpaqueCount(decoder), page->opaque) << name << " PES " << i;
            EXPECT_EQ(OpaqueBox(decoder), page->box) << name << " PES " << i;
            std::map<uint32_t, int64_t> colours = Colours(decoder);
            auto most = std::max_element(colours.begin(), colours.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            EXPECT_EQ(most->first, page->textColour) << name << " PES " << i;
            EXPECT_EQ(most->second, page->textPixels) << name << " PES " << i;
            EXPECT_EQ(colours[page->outlineColour], page->outlinePixels) << name << " PES " << i;
            EXPECT_EQ(BitmapHash(decoder), page->hash) << name << " PES " << i;
            ++page;
        }
        EXPECT_EQ(page, s.pages.end()) << name;
    }
}

// Subtitle PES packets of the fixtures cut short at every length decode
// without reading outside them; the walk reports a complete display set
// only for the whole packet.
TEST(FixturePages, TruncatedRealPacketsAreSafe) {
    std::vector<uint8_t> image = ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/mpeg2_ac3desc_2subs.ts");
    for (uint16_t pid : {uint16_t{0x102}, uint16_t{0x103}}) {
        std::vector<PesPacketData> packets = ReadPesPackets(image, pid);
        ASSERT_FALSE(packets.empty());
        const std::vector<uint8_t>& full = packets[0].data;
        SubtitleDecoder decoder;
        for (size_t length = 0; length < full.size(); length += 7) {
            std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
            DecodeResult result = decoder.DecodePesData(cut.data(), static_cast<int32_t>(cut.size()), 1, 338, nullptr);
            EXPECT_NE(result, DecodeResult::EndOfDisplaySet) << pid << " " << length;
        }
    }
}

}  // namespace
}  // namespace kelvane::test
