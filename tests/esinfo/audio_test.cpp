#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "esinfo/analysers.h"
#include "esinfo/bit_writer.h"
#include "esinfo/one_stream.h"
#include "esinfo/ts_packets.h"

namespace kelvane {
namespace {

using Bytes = std::vector<uint8_t>;
using test::AudioAnalyserFunction;

class Audio : public testing::Test, protected test::OneStream {
protected:
    void ExpectAudio(const AudioInfo& expected) {
        const AudioInfo& a = Stream().audio;
        EXPECT_EQ(a.channels, expected.channels);
        EXPECT_EQ(a.layer, expected.layer);
        EXPECT_EQ(a.mpegVersion, expected.mpegVersion);
        EXPECT_EQ(a.sampleRate, expected.sampleRate);
        EXPECT_EQ(a.bitRate, expected.bitRate);
    }
};

struct AudioCase {
    std::string name;
    Bytes data;
    bool complete;
    AudioInfo audio;
};

// id: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved; layerCode 3 is Layer I.
Bytes MpegHeader(int id, int layerCode, int bitrateIndex, int samplingFrequency, int mode) {
    return {0xFF, static_cast<uint8_t>(0xE0 | (id << 3) | (layerCode << 1) | 1),
            static_cast<uint8_t>((bitrateIndex << 4) | (samplingFrequency << 2)), static_cast<uint8_t>(mode << 6)};
}

class MpegAudio : public Audio, public testing::WithParamInterface<AudioCase> {};

TEST_P(MpegAudio, FrameHeaderGivesDetails) {
    const AudioCase& c = GetParam();
    EXPECT_EQ(Analyse(AnalyseMpegAudio, c.data), c.complete);
    EXPECT_EQ(Stream().detailsComplete, c.complete);
    ExpectAudio(c.audio);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MpegAudio,
    testing::Values(AudioCase{"Mpeg1LayerIIJointStereo", MpegHeader(3, 2, 10, 1, 1), true, {2, 2, 3, 48000, 1536}},
                    AudioCase{"Mpeg1LayerI", MpegHeader(3, 3, 12, 0, 0), true, {2, 1, 3, 44100, 3072}},
                    AudioCase{"Mpeg1LayerIII", MpegHeader(3, 1, 14, 2, 2), true, {2, 3, 3, 32000, 2560}},
                    AudioCase{"Mpeg2LayerIIISingleChannel", MpegHeader(2, 1, 8, 1, 3), true, {1, 3, 2, 24000, 512}},
                    AudioCase{"Mpeg2LayerI", MpegHeader(2, 3, 14, 0, 0), true, {2, 1, 2, 22050, 2048}},
                    AudioCase{"Mpeg25LayerII", MpegHeader(0, 2, 1, 2, 3), true, {1, 2, 0, 8000, 64}},
                    AudioCase{"FreeFormatBitRate", MpegHeader(3, 2, 0, 1, 0), true, {2, 2, 3, 48000, 0}},
                    // The reserved layer code 0 has no bit rate column.
                    AudioCase{"ReservedLayerCode", MpegHeader(3, 0, 10, 1, 0), true, {2, 4, 3, 48000, 0}},
                    AudioCase{"SyncAfterOtherBytes",
                              test::Concat({0x12, 0xFF, 0x1F, 0x00}, MpegHeader(3, 2, 10, 1, 3)),
                              true,
                              {1, 2, 3, 48000, 1536}},
                    AudioCase{"ReservedId", MpegHeader(1, 2, 10, 1, 0), false, {}},
                    AudioCase{"ReservedSamplingFrequency", MpegHeader(3, 2, 10, 3, 0), false, {}},
                    AudioCase{"NoSync", {0x00, 0x11, 0xFF, 0x00, 0x22, 0x33}, false, {}},
                    // A header cut by the end of the data is not read.
                    AudioCase{"HeaderCutByDataEnd", {0x00, 0xFF, 0xFD, 0xA4}, false, {}}),
    [](const testing::TestParamInfo<AudioCase>& info) { return info.param.name; });

Bytes Ac3Header(int fscod, int frmsizecod, int acmod) {
    return {0x0B,
            0x77,
            0x12,
            0x34,
            static_cast<uint8_t>((fscod << 6) | frmsizecod),
            0x40,
            static_cast<uint8_t>(acmod << 5)};
}

class Ac3 : public Audio, public testing::WithParamInterface<AudioCase> {};

TEST_P(Ac3, SyncFrameHeaderGivesDetails) {
    const AudioCase& c = GetParam();
    EXPECT_EQ(Analyse(AnalyseAc3, c.data), c.complete);
    EXPECT_EQ(Stream().detailsComplete, c.complete);
    ExpectAudio(c.audio);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ac3,
    testing::Values(AudioCase{"Fscod0Frmsizecod28Acmod7", Ac3Header(0, 28, 7), true, {5, 0, 0, 48000, 6144}},
                    AudioCase{"Fscod3", Ac3Header(3, 28, 7), true, {5, 0, 0, 44100, 6144}},
                    AudioCase{"Fscod1Stereo192", Ac3Header(1, 20, 2), true, {2, 0, 0, 44100, 3072}},
                    AudioCase{"Fscod2Mono", Ac3Header(2, 0, 1), true, {1, 0, 0, 32000, 512}},
                    AudioCase{"DualMono", Ac3Header(0, 37, 0), true, {2, 0, 0, 48000, 10240}},
                    AudioCase{"Frmsizecod38", Ac3Header(0, 38, 2), true, {2, 0, 0, 48000, 0}},
                    AudioCase{"NotAtPayloadStart", test::Concat({0x00}, Ac3Header(0, 28, 7)), false, {}},
                    AudioCase{"HeaderCutByDataEnd", {0x0B, 0x77, 0x12, 0x34, 0x1C, 0x40}, false, {}}),
    [](const testing::TestParamInfo<AudioCase>& info) { return info.param.name; });

struct Latm {
    int useSameStreamMux = 0;
    int audioMuxVersion = 0;
    int audioMuxVersionA = 0;
    int numLayer = 0;
    int objectType = 2;
    int frequencyIndex = 3;
    uint32_t explicitFrequency = 0;
    int channelConfiguration = 1;
    int extensionFrequencyIndex = -1;  // with objectType 5 (SBR)
};

Bytes LatmFrame(const Latm& l) {
    test::BitWriter w;
    w.Bit(l.useSameStreamMux);
    if (!l.useSameStreamMux) {
        w.Bit(l.audioMuxVersion);
        if (l.audioMuxVersion) {
            w.Bit(l.audioMuxVersionA);
            w.Bits(0, 2).Bits(0xFF, 8);  // taraBufferFullness
        }
        w.Bit(1).Bits(0, 6).Bits(0, 4).Bits(uint64_t(l.numLayer), 3);
        if (l.audioMuxVersion) w.Bits(0, 2).Bits(5, 8);  // ascLen
        if (l.objectType >= 31) {
            w.Bits(31, 5).Bits(uint64_t(l.objectType - 32), 6);
        } else {
            w.Bits(uint64_t(l.objectType), 5);
        }
        w.Bits(uint64_t(l.frequencyIndex), 4);
        if (l.frequencyIndex == 15) w.Bits(l.explicitFrequency, 24);
        w.Bits(uint64_t(l.channelConfiguration), 4);
        if (l.objectType == 5) w.Bits(uint64_t(l.extensionFrequencyIndex), 4).Bits(2, 5);
        w.Bits(0, 3).Bits(0xFF, 8);  // frameLengthType 0, latmBufferFullness
    }
    Bytes element = w.Bytes();
    element.resize(element.size() + 16, 0x00);
    Bytes frame = {0x56, static_cast<uint8_t>(0xE0 | (element.size() >> 8)), static_cast<uint8_t>(element.size())};
    return test::Concat(frame, element);
}

Latm L(void (*change)(Latm&)) {
    Latm l;
    change(l);
    return l;
}

class LatmCases : public Audio, public testing::WithParamInterface<AudioCase> {};

TEST_P(LatmCases, StreamMuxConfigGivesDetails) {
    const AudioCase& c = GetParam();
    EXPECT_EQ(Analyse(AnalyseLatm, c.data), c.complete);
    EXPECT_EQ(Stream().detailsComplete, c.complete);
    ExpectAudio(c.audio);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatmCases,
    testing::Values(
        // sampleRate is twice the signalled sampling frequency.
        AudioCase{"Version0Index6Stereo",
                  LatmFrame(L([](Latm& l) {
                      l.frequencyIndex = 6;
                      l.channelConfiguration = 2;
                  })),
                  true,
                  {2, 0, 0, 48000, 0}},
        AudioCase{"Version0Index3Mono", LatmFrame({}), true, {1, 0, 0, 96000, 0}},
        AudioCase{"Version1",
                  LatmFrame(L([](Latm& l) {
                      l.audioMuxVersion = 1;
                      l.channelConfiguration = 6;
                  })),
                  true,
                  {6, 0, 0, 96000, 0}},
        AudioCase{"Version1A",
                  LatmFrame(L([](Latm& l) {
                      l.audioMuxVersion = 1;
                      l.audioMuxVersionA = 1;
                  })),
                  false,
                  {}},
        AudioCase{"ChannelConfiguration7IsEight",
                  LatmFrame(L([](Latm& l) { l.channelConfiguration = 7; })),
                  true,
                  {8, 0, 0, 96000, 0}},
        AudioCase{"ExplicitFrequency",
                  LatmFrame(L([](Latm& l) {
                      l.frequencyIndex = 15;
                      l.explicitFrequency = 44100;
                  })),
                  true,
                  {1, 0, 0, 88200, 0}},
        AudioCase{"EscapedObjectType",
                  LatmFrame(L([](Latm& l) {
                      l.objectType = 36;
                      l.frequencyIndex = 4;
                  })),
                  true,
                  {1, 0, 0, 88200, 0}},
        AudioCase{"SbrSignalledRateDoubled",
                  LatmFrame(L([](Latm& l) {
                      l.objectType = 5;
                      l.frequencyIndex = 6;
                      l.extensionFrequencyIndex = 3;
                  })),
                  true,
                  {1, 0, 0, 48000, 0}},
        // Only the first layer's configuration is read.
        AudioCase{"SecondLayerNotRead",
                  LatmFrame(L([](Latm& l) {
                      l.numLayer = 1;
                      l.frequencyIndex = 5;
                  })),
                  true,
                  {1, 0, 0, 64000, 0}},
        AudioCase{
            "ReservedFrequencyIndex", LatmFrame(L([](Latm& l) { l.frequencyIndex = 13; })), false, {1, 0, 0, 0, 0}},
        AudioCase{"UseSameStreamMux", LatmFrame(L([](Latm& l) { l.useSameStreamMux = 1; })), false, {}},
        AudioCase{"NoSyncword", {0x56, 0x00, 0x10, 0x20, 0x00, 0x00}, false, {}},
        // A configuration that would need bits past the end is not taken.
        AudioCase{"ConfigurationCutByDataEnd", {0x56, 0xE0, 0x10, 0x20, 0x00}, false, {}}),
    [](const testing::TestParamInfo<AudioCase>& info) { return info.param.name; });

TEST_F(Audio, LatmCompletesAtLaterFullConfiguration) {
    EXPECT_FALSE(Analyse(AnalyseLatm, LatmFrame(L([](Latm& l) { l.useSameStreamMux = 1; }))));
    EXPECT_TRUE(Analyse(AnalyseLatm, LatmFrame({})));
    ExpectAudio({1, 0, 0, 96000, 0});
}

TEST_F(Audio, CompleteStreamIsNotWrittenAgain) {
    for (AudioAnalyserFunction analyser : {AnalyseMpegAudio, AnalyseAc3, AnalyseLatm}) {
        Stream().detailsComplete = true;
        Stream().audio = {};
        Bytes data = analyser == AnalyseMpegAudio ? MpegHeader(3, 2, 10, 1, 1)
                     : analyser == AnalyseAc3     ? Ac3Header(0, 28, 7)
                                                  : LatmFrame({});
        EXPECT_FALSE(Analyse(analyser, data));
        ExpectAudio({});
    }
}

}  // namespace
}  // namespace kelvane
