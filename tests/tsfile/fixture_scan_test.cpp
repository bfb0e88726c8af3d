// The scan of the real transport streams in tests/data: it ends by itself,
// complete, once every stream selected for analysis has its details.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/catalogue_scan.h"
#include "catalog/program_catalog.h"
#include "platform/input_file.h"
#include "ts/recording_span.h"
#include "tsfile/scan_driver.h"

namespace kelvane {
namespace {

struct ScannedFile {
    std::string file;
    int selectedStreams;
};

class FixtureScan : public testing::TestWithParam<ScannedFile> {};

TEST_P(FixtureScan, EndsWhenEverySelectedStreamIsComplete) {
    const ScannedFile& c = GetParam();
    const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "/" + c.file;
    InputFile file;
    ASSERT_TRUE(file.Open(std::wstring(path.begin(), path.end()).c_str())) << path;
    auto catalog = std::make_unique<ProgramCatalog>();
    auto scan = std::make_unique<CatalogueScan>(*catalog);
    RecordingSpan span;
    int32_t dataStart = 0;
    int32_t packetExtra = 0;
    int64_t readPosition = 0;
    EXPECT_EQ(ScanFile(file, *scan, span, dataStart, packetExtra, readPosition), ScanResult::Complete);
    int selected = 0;
    for (const ProgramEntry& program : catalog->Programs())
        for (const StreamEntry& stream : program.streams) {
            if (!stream.selectedForAnalysis) continue;
            ++selected;
            EXPECT_TRUE(stream.found.detailsComplete) << c.file << " PID " << stream.pid;
        }
    EXPECT_EQ(selected, c.selectedStreams);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureScan,
                         testing::Values(ScannedFile{"h264_mp2_ac3_dvbsub.ts", 3},
                                         ScannedFile{"mpeg2_ac3desc_2subs.ts", 2},
                                         ScannedFile{"mpeg2_latm_dvbsub_192.ts", 1},
                                         ScannedFile{"mpeg2_latm_dvbsub_204.ts", 2},
                                         ScannedFile{"mpeg2_latm_dvbsub_208.ts", 2}),
                         [](const testing::TestParamInfo<ScannedFile>& info) {
                             return info.param.file.substr(0, info.param.file.size() - 3);
                         });

}  // namespace
}  // namespace kelvane
