// Stream details of the real transport streams in tests/data, found by
// walking each analysed stream's packets through the format analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "esinfo/stream_analysis.h"

namespace kelvane {
namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

struct FixtureStream {
    std::string file;
    int32_t packetSize;
    int32_t firstSync;
    uint16_t pid;
    uint16_t streamType;
    uint16_t impliedStreamType;
    uint16_t reportedType;
    VideoInfo video;
    AudioInfo audio;
};

// Feeds every packet of the stream's PID to the format analysis until its
// details are complete; returns what it found.
StreamFindings Analyse(const FixtureStream& c) {
    auto analysis = std::make_unique<StreamAnalysis>();
    const AnalysedStream stream{0, 0, c.streamType, c.impliedStreamType};
    StreamFindings found;
    std::vector<uint8_t> file = ReadFile(std::string(KELVANE_TEST_DATA_DIR) + "/" + c.file);
    EXPECT_FALSE(file.empty()) << c.file;
    for (size_t at = static_cast<size_t>(c.firstSync); at + 188 <= file.size() && !found.detailsComplete;
         at += static_cast<size_t>(c.packetSize)) {
        const uint8_t* packet = file.data() + at;
        EXPECT_EQ(packet[0], 0x47) << c.file << " at " << at;
        uint16_t pid = static_cast<uint16_t>(((packet[1] & 0x1F) << 8) | packet[2]);
        if (pid == c.pid) analysis->TakePacket(packet, stream, found);
    }
    return found;
}

class FixtureAnalysis : public testing::TestWithParam<FixtureStream> {};

TEST_P(FixtureAnalysis, DetailsAgreeWithIndependentAnalysers) {
    const FixtureStream& c = GetParam();
    StreamFindings s = Analyse(c);
    EXPECT_TRUE(s.detailsComplete);
    EXPECT_TRUE(s.firstPtsValid);
    EXPECT_EQ(s.streamType != 0 ? s.streamType : c.streamType, c.reportedType);
    EXPECT_EQ(s.video.width, c.video.width);
    EXPECT_EQ(s.video.height, c.video.height);
    EXPECT_EQ(s.video.aspectX, c.video.aspectX);
    EXPECT_EQ(s.video.aspectY, c.video.aspectY);
    EXPECT_EQ(s.video.framePeriodNum, c.video.framePeriodNum);
    EXPECT_EQ(s.video.framePeriodDen, c.video.framePeriodDen);
    EXPECT_EQ(s.video.profile, c.video.profile);
    EXPECT_EQ(s.video.level, c.video.level);
    EXPECT_EQ(s.video.bitRate, c.video.bitRate);
    EXPECT_EQ(s.video.pictureStructure, c.video.pictureStructure);
    EXPECT_EQ(s.audio.channels, c.audio.channels);
    EXPECT_EQ(s.audio.layer, c.audio.layer);
    EXPECT_EQ(s.audio.mpegVersion, c.audio.mpegVersion);
    EXPECT_EQ(s.audio.sampleRate, c.audio.sampleRate);
    EXPECT_EQ(s.audio.bitRate, c.audio.bitRate);
}

VideoInfo Video(int32_t w, int32_t h, int32_t ax, int32_t ay, uint64_t num, uint64_t den, int32_t profile,
                int32_t level, int32_t bitRate, uint16_t pictureStructure) {
    VideoInfo v{};
    v.pictureStructure = pictureStructure;
    v.width = w;
    v.height = h;
    v.aspectX = ax;
    v.aspectY = ay;
    v.framePeriodNum = num;
    v.framePeriodDen = den;
    v.profile = profile;
    v.level = level;
    v.bitRate = bitRate;
    return v;
}

AudioInfo Audio(uint16_t channels, uint16_t layer, uint16_t version, int32_t rate, int32_t bitRate) {
    return AudioInfo{channels, layer, version, rate, bitRate};
}

const VideoInfo kNoVideo = Video(0, 0, 0, 0, 0, 1, 0, 0, 0, 0);
const AudioInfo kNoAudio{};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureAnalysis,
    testing::Values(
        // H.264: sample aspect, frame period not known, no bit rate; the
        // encoder sends no pic_timing, so the picture structure stays unknown.
        FixtureStream{"h264_mp2_ac3_dvbsub.ts", 188, 0, 0x100, 0x1B, 0, 0x1B, Video(720, 576, 1, 1, 0, 1, 66, 40, 0, 0),
                      kNoAudio},
        // MPEG audio bit rate is 8 x kbit/s.
        FixtureStream{"h264_mp2_ac3_dvbsub.ts", 188, 0, 0x101, 0x03, 0, 0x03, kNoVideo, Audio(1, 2, 3, 48000, 1536)},
        // AC-3 bit rate is 8 x words per syncframe at 48 kHz.
        FixtureStream{"h264_mp2_ac3_dvbsub.ts", 188, 0, 0x102, 0x81, 0, 0x81, kNoVideo, Audio(2, 0, 0, 44100, 3072)},
        // MPEG-2: display aspect, period 200000/1 for 25 Hz, Main profile (4) at Main level (8);
        // the encoder writes bit_rate_value 0x3FFFF, which is 104857 kbit/s;
        // progressive frames.
        FixtureStream{"mpeg2_ac3desc_2subs.ts", 188, 0, 0x100, 0x02, 0, 0x02,
                      Video(720, 576, 16, 9, 200000, 1, 4, 8, 104857, 1), kNoAudio},
        FixtureStream{"mpeg2_ac3desc_2subs.ts", 188, 0, 0x101, 0x06, 0x81, 0x81, kNoVideo, Audio(2, 0, 0, 48000, 3072)},
        FixtureStream{"mpeg2_latm_dvbsub_192.ts", 192, 4, 0x1E1, 0x02, 0, 0x02,
                      Video(720, 576, 1, 1, 200000, 1, 4, 8, 104857, 1), kNoAudio},
        // LATM sampleRate is twice the signalled 48 kHz.
        FixtureStream{"mpeg2_latm_dvbsub_204.ts", 204, 0, 0x1E2, 0x11, 0, 0x11, kNoVideo, Audio(1, 0, 0, 96000, 0)},
        FixtureStream{"mpeg2_latm_dvbsub_208.ts", 208, 0, 0x1E2, 0x11, 0, 0x11, kNoVideo, Audio(1, 0, 0, 96000, 0)},
        FixtureStream{"mpeg2_latm_dvbsub_208.ts", 208, 0, 0x1E1, 0x02, 0, 0x02,
                      Video(720, 576, 1, 1, 200000, 1, 4, 8, 104857, 1), kNoAudio}),
    [](const testing::TestParamInfo<FixtureStream>& info) {
        std::string name =
            info.param.file.substr(0, info.param.file.size() - 3) + "_pid" + std::to_string(info.param.pid);
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

}  // namespace
}  // namespace kelvane
