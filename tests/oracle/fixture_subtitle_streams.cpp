#include "oracle/fixture_subtitle_streams.h"

namespace kelvane::test {

std::span<const FixtureSubtitleStream> FixtureSubtitleStreams() {
    static const std::string data = KELVANE_TEST_DATA_DIR;
    static const std::string ocr = std::string(KELVANE_FIXTURES_DIR) + "/ocr";
    static const FixtureSubtitleStream streams[] = {
        {data + "/h264_mp2_ac3_dvbsub.ts", 0x103, 1, 338},
        {data + "/mpeg2_ac3desc_2subs.ts", 0x102, 1, 338},
        {data + "/mpeg2_ac3desc_2subs.ts", 0x103, 1, 1},
        {data + "/mpeg2_latm_dvbsub_192.ts", 0x1E3, 1, 1},
        {data + "/mpeg2_latm_dvbsub_204.ts", 0x1E3, 1, 1},
        {data + "/mpeg2_latm_dvbsub_208.ts", 0x1E3, 1, 1},
        {ocr + "/text_eng.ts", 0x100, 1, 338},
        {ocr + "/text_fra.ts", 0x100, 1, 338},
    };
    return streams;
}

}  // namespace kelvane::test
