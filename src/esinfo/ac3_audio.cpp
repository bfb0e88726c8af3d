#include "bytes/byte_reader.h"
#include "esinfo/analysers.h"

namespace kelvane {

namespace {

// syncword, crc1, fscod/frmsizecod, bsid/bsmod, acmod (ATSC A/52 5.3.1, 5.4.1).
constexpr int32_t kHeaderSize = 7;
constexpr int kFrameSizeCodes = 38;

// 16-bit words per syncframe at 48 kHz by frmsizecod / 2 (A/52 Table 5.18).
constexpr int16_t kWordsAt48kHz[kFrameSizeCodes / 2] = {64,  80,  96,  112, 128, 160, 192,  224,  256, 320,
                                                        384, 448, 512, 640, 768, 896, 1024, 1152, 1280};
// fscod 3 is reserved; it is reported as 44100 Hz.
constexpr int32_t kSampleRates[4] = {48000, 44100, 32000, 44100};
// Full-bandwidth channels by acmod (A/52 Table 5.8); the LFE channel is not counted.
constexpr uint16_t kChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

}  // namespace

bool AnalyseAc3(FormatDetails& stream, const uint8_t* data, int32_t start, int32_t end) {
    if (stream.detailsComplete) return false;
    // A sync frame header cut by the end of the data is not read.
    ByteReader header = ByteReader(data, end).Sub(start, kHeaderSize);
    if (header.Size() < kHeaderSize) return false;
    if (header.U8(0) != 0x0B || header.U8(1) != 0x77) return false;
    int fscod = header.U8(4) >> 6;
    int frmsizecod = header.U8(4) & 0x3F;
    AudioInfo& audio = stream.audio;
    audio.channels = kChannels[header.U8(6) >> 5];
    audio.layer = 0;
    audio.mpegVersion = 0;
    audio.sampleRate = kSampleRates[fscod];
    audio.bitRate = frmsizecod < kFrameSizeCodes ? 8 * kWordsAt48kHz[frmsizecod / 2] : 0;
    stream.detailsComplete = true;
    return true;
}

}  // namespace kelvane
