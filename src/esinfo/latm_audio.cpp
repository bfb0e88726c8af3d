#include "bytes/bit_reader.h"
#include "bytes/byte_reader.h"
#include "esinfo/analysers.h"
#include "esinfo/latm_config.h"

namespace kelvane {

namespace {

// AudioSyncStream header: 11-bit syncword 0x2B7, 13-bit audioMuxLengthBytes.
constexpr int32_t kSyncHeaderSize = 3;

}  // namespace

bool AnalyseLatm(FormatDetails& stream, const uint8_t* data, int32_t start, int32_t end) {
    if (stream.detailsComplete) return false;
    // The sync header and the first byte of the AudioMuxElement must be there.
    ByteReader bytes(data, end);
    if (!bytes.Holds(start, kSyncHeaderSize + 1)) return false;
    if (bytes.U8(start) != 0x56 || (bytes.U8(start + 1) & 0xE0) != 0xE0) return false;
    int32_t element = start + kSyncHeaderSize;
    if ((bytes.U8(element) & 0x80) != 0) return false;  // useSameStreamMux
    BitReader reader(data, end, element, 1);
    AudioInfo audio = stream.audio;
    // A configuration that runs past the end of the data is not taken.
    if (!ParseStreamMuxConfig(reader, audio) || reader.PastEnd()) return false;
    stream.audio = audio;
    if (audio.sampleRate == 0) return false;
    stream.detailsComplete = true;
    return true;
}

}  // namespace kelvane
