#include "bytes/byte_reader.h"
#include "esinfo/analysers.h"

namespace kelvane {

namespace {

constexpr int32_t kHeaderSize = 4;

// kbit/s by layer (1 to 3) and bitrate_index; index 0 (free format) and 15
// (forbidden) give 0.
constexpr int16_t kMpeg1Kbps[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
constexpr int16_t kLowSamplingKbps[2][16] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};

// Hz by ID bits (0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1) and sampling_frequency 0 to 2.
constexpr int32_t kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

int32_t BitRate(uint8_t id, int layer, uint8_t bitrateIndex) {
    // The reserved layer code 0 has no bit rate column: 0 is reported.
    if (layer < 1 || layer > 3) return 0;
    int kbps = id == 3 ? kMpeg1Kbps[layer - 1][bitrateIndex] : kLowSamplingKbps[layer == 1 ? 0 : 1][bitrateIndex];
    return kbps * 8;
}

}  // namespace

bool AnalyseMpegAudio(FormatDetails& stream, const uint8_t* data, int32_t start, int32_t end) {
    if (stream.detailsComplete) return false;
    // A frame header cut by the end of the data is not read; the stream waits
    // for its next PES start.
    ByteReader bytes(data, end);
    for (int32_t i = start; bytes.Holds(i, kHeaderSize); ++i) {
        if (bytes.U8(i) != 0xFF || (bytes.U8(i + 1) & 0xE0) != 0xE0) continue;
        auto id = static_cast<uint8_t>((bytes.U8(i + 1) >> 3) & 0x3);
        int layer = 4 - ((bytes.U8(i + 1) >> 1) & 0x3);
        auto bitrateIndex = static_cast<uint8_t>(bytes.U8(i + 2) >> 4);
        int samplingFrequency = (bytes.U8(i + 2) >> 2) & 0x3;
        int mode = bytes.U8(i + 3) >> 6;
        if (id == 1 || samplingFrequency == 3) return false;
        AudioInfo& audio = stream.audio;
        audio.channels = mode == 3 ? 1 : 2;
        audio.layer = static_cast<uint16_t>(layer);
        audio.mpegVersion = id;
        audio.sampleRate = kSampleRates[id][samplingFrequency];
        audio.bitRate = BitRate(id, layer, bitrateIndex);
        stream.detailsComplete = true;
        return true;
    }
    return false;
}

}  // namespace kelvane
