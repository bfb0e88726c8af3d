#include "esinfo/latm_config.h"

namespace kelvane {

namespace {

constexpr int32_t kSamplingFrequencies[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                              16000, 12000, 11025, 8000,  7350,  0,     0,     0};

uint32_t ReadAudioObjectType(BitReader& reader) {
    uint32_t type = reader.ReadBits(5);
    return type == 31 ? 32 + reader.ReadBits(6) : type;
}

uint32_t ReadSamplingFrequency(BitReader& reader) {
    uint32_t index = reader.ReadBits(4);
    return index == 15 ? reader.ReadBits(24) : static_cast<uint32_t>(kSamplingFrequencies[index]);
}

}  // namespace

void ParseAudioSpecificConfig(BitReader& reader, AudioInfo& audio) {
    uint32_t audioObjectType = ReadAudioObjectType(reader);
    uint32_t samplingFrequency = ReadSamplingFrequency(reader);
    uint32_t channelConfiguration = reader.ReadBits(4);
    if (audioObjectType == 5) {
        ReadSamplingFrequency(reader);
        ReadAudioObjectType(reader);
    }
    audio.channels = static_cast<uint16_t>(channelConfiguration == 7 ? 8 : channelConfiguration);
    audio.layer = 0;
    audio.mpegVersion = 0;
    audio.sampleRate = static_cast<int32_t>(samplingFrequency * 2);
    audio.bitRate = 0;
}

bool ParseStreamMuxConfig(BitReader& reader, AudioInfo& audio) {
    uint32_t audioMuxVersion = reader.ReadBit();
    if (audioMuxVersion == 1) {
        if (reader.ReadBit() == 1) return false;  // audioMuxVersionA
        reader.ReadLatmValue();                   // taraBufferFullness
    }
    reader.SkipBits(1 + 6 + 4);  // allStreamsSameTimeFraming, numSubFrames, numProgram
    reader.ReadBits(3);          // numLayer
    // Only the first layer's configuration is read: the fields that follow it
    // (frameLengthType and its dependants) are not parsed, so a later layer's
    // configuration could not be found.
    if (audioMuxVersion == 1) reader.ReadLatmValue();  // ascLen
    ParseAudioSpecificConfig(reader, audio);
    return true;
}

}  // namespace kelvane
