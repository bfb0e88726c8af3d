#include "info/format_details.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

VideoInfo Video(int32_t width, int32_t height, int32_t aspectX, int32_t aspectY, uint64_t num, uint64_t den,
                int32_t profile, int32_t level, int32_t bitRate, uint16_t structure) {
    VideoInfo video{};
    video.width = width;
    video.height = height;
    video.aspectX = aspectX;
    video.aspectY = aspectY;
    video.framePeriodNum = num;
    video.framePeriodDen = den;
    video.profile = profile;
    video.level = level;
    video.bitRate = bitRate;
    video.pictureStructure = structure;
    return video;
}

TEST(FormatDetailsTest, VideoInHumanUnits) {
    const struct {
        const char* what;
        StreamKind kind;
        VideoInfo video;
        const char* text;
    } cases[] = {
        {"MPEG-2, display aspect as given", StreamKind::Mpeg2Video, Video(720, 576, 16, 9, 200000, 1, 4, 8, 6000, 1),
         "720x576, 16:9, 25 fps, Main@Main, 6000 kbit/s, progressive"},
        {"MPEG-2 square samples give the frame's aspect", StreamKind::Mpeg2Video,
         Video(720, 576, 1, 1, 200000, 1, 4, 8, 0, 2), "720x576, 5:4, 25 fps, Main@Main, interlaced, top field first"},
        {"MPEG-2 NTSC rate and High@High 1440", StreamKind::Mpeg2Video, Video(1440, 1080, 16, 9, 500500, 3, 1, 6, 0, 3),
         "1440x1080, 16:9, 29.97 fps, High@High 1440, interlaced, bottom field first"},
        {"the all-ones bit rate code means variable", StreamKind::Mpeg2Video,
         Video(720, 576, 4, 3, 200000, 1, 4, 8, 104857, 1),
         "720x576, 4:3, 25 fps, Main@Main, variable bit rate, progressive"},
        {"MPEG-1 has no profile", StreamKind::Mpeg1Video, Video(352, 288, 4, 3, 625625, 3, 0, 0, 1150, 0),
         "352x288, 4:3, 23.976 fps, 1150 kbit/s"},
        {"H.264 aspect is the sample aspect", StreamKind::H264Video, Video(720, 576, 64, 45, 0, 1, 100, 41, 0, 0),
         "720x576, 16:9, High@L4.1"},
        {"H.264 square samples", StreamKind::H264Video, Video(720, 576, 1, 1, 0, 1, 66, 40, 0, 1),
         "720x576, 5:4, Baseline@L4, progressive"},
        {"H.264 level 1b", StreamKind::H264Video, Video(176, 144, 12, 11, 0, 1, 66, 9, 0, 0),
         "176x144, 4:3, Baseline@L1b"},
        {"nothing found", StreamKind::H264Video, Video(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VideoDetailsText(c.kind, c.video), c.text) << c.what;
}

AudioInfo Audio(uint16_t channels, uint16_t layer, uint16_t version, int32_t rate, int32_t bitRate) {
    AudioInfo audio{};
    audio.channels = channels;
    audio.layer = layer;
    audio.mpegVersion = version;
    audio.sampleRate = rate;
    audio.bitRate = bitRate;
    return audio;
}

TEST(FormatDetailsTest, AudioInHumanUnits) {
    const struct {
        const char* what;
        StreamKind kind;
        AudioInfo audio;
        const char* text;
    } cases[] = {
        {"MPEG-1 Layer II: bit rate is 8 x kbit/s", StreamKind::Mpeg1Audio, Audio(1, 2, 3, 48000, 1536),
         "Layer II, 48 kHz, mono, 192 kbit/s"},
        {"MPEG-2 Layer III at a lower rate", StreamKind::Mpeg2Audio, Audio(1, 3, 2, 24000, 512),
         "MPEG-2 Layer III, 24 kHz, mono, 64 kbit/s"},
        {"AC-3: bit rate is 16 x kbit/s", StreamKind::Ac3Audio, Audio(2, 0, 0, 44100, 3072),
         "44.1 kHz, stereo, 192 kbit/s"},
        {"AC-3 with five full-bandwidth channels", StreamKind::Ac3Audio, Audio(5, 0, 0, 48000, 6144),
         "48 kHz, 5 channels, 384 kbit/s"},
        {"LATM rate is twice the signalled one", StreamKind::LatmAudio, Audio(1, 0, 0, 96000, 0), "48 kHz, mono"},
        {"LATM at 22.05 kHz", StreamKind::LatmAudio, Audio(2, 0, 0, 44100, 0), "22.05 kHz, stereo"},
        {"nothing found", StreamKind::Ac3Audio, Audio(0, 0, 0, 0, 0), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AudioDetailsText(c.kind, c.audio), c.text) << c.what;
}

}  // namespace
}  // namespace kelvane::cli
