// Extraction from damaged copies of a real file: bytes of the subtitle
// stream's packets (headers, adaptation fields, PES headers, segments)
// overwritten at random. Every run must end at the end of the file; under
// the sanitizers no byte outside a buffer may be touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "e2e/library_host.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kSubtitlePid = 0x103;

// Overwrites count random bytes of random packets of pid (never the sync
// byte or the PID, so the packets stay routed to the subtitle stream).
std::vector<uint8_t> Damage(std::vector<uint8_t> image, uint32_t seed, int count) {
    std::vector<size_t> starts;
    for (size_t at = 0; at + 188 <= image.size(); at += 188) {
        if ((((image[at + 1] & 0x1F) << 8) | image[at + 2]) == kSubtitlePid) {
            starts.push_back(at);
        }
    }
    std::mt19937 random(seed);
    for (int i = 0; i < count && !starts.empty(); ++i) {
        const size_t packet = starts[random() % starts.size()];
        const size_t offset = 3 + random() % 185;
        image[packet + offset] = static_cast<uint8_t>(random());
    }
    return image;
}

TEST(ExtractHostile, DamagedSubtitlePacketsEndAtTheEndOfTheFile) {
    const std::vector<uint8_t> original = ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/h264_mp2_ac3_dvbsub.ts");
    ASSERT_FALSE(original.empty());
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        TempTsFile file(Damage(original, seed, static_cast<int>(seed % 7 == 0 ? 400 : 10 + seed)));
        IKelvane* kelvane = host.NewObject();
        ASSERT_NE(kelvane, nullptr);
        ASSERT_EQ(kelvane->OpenFile(file.widePath().c_str()), S_OK);
        kelvane->ScanFile();
        ASSERT_EQ(kelvane->AddSubtitleStream(kSubtitlePid, 0, static_cast<int32_t>(seed & 1)), S_OK);
        const int64_t packets = static_cast<int64_t>(original.size() / 188);
        int64_t calls = 0;
        HRESULT result = S_OK;
        while (result != E_FAIL && calls <= packets) {
            const NextSubtitle next = ReadNextSubtitle(kelvane);
            result = next.result;
            if (result == S_OK || result == S_FALSE || result == 2) {
                EXPECT_EQ(next.pid, kSubtitlePid);
                EXPECT_NE(next.bitmap, nullptr);
                EXPECT_GT(next.width, 0);
                EXPECT_GT(next.height, 0);
            }
            ++calls;
        }
        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(kelvane->Rewind(), S_OK);
        EXPECT_EQ(kelvane->Release(), 0u);
    }
}

}  // namespace
}  // namespace kelvane::test
