#include "extract/program_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "catalog/catalog_records.h"
#include "support/ts_writer.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::PesPacket;
using test::TsWriter;

constexpr uint16_t kVideoPid = 0x100;
constexpr uint16_t kSubtitlePid = 0x102;
constexpr int64_t kPtsWrap = int64_t{1} << 33;

ProgramEntry Program(uint64_t framePeriodNum) {
    ProgramEntry program;
    StreamEntry video;
    video.streamType = 0x02;
    video.pid = kVideoPid;
    video.pcrPid = kVideoPid;
    video.found.video.framePeriodNum = framePeriodNum;
    video.found.video.framePeriodDen = 1;
    StreamEntry subtitles;
    subtitles.streamType = 0x06;
    subtitles.pid = kSubtitlePid;
    subtitles.pcrPid = kVideoPid;
    program.streams = {video, subtitles};
    return program;
}

void Feed(ProgramTimeline& timeline, const TsWriter& ts) {
    const std::vector<uint8_t>& bytes = ts.bytes();
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
        timeline.TakePacket(&bytes[at], (bytes[at + 1] & 0x1F) << 8 | bytes[at + 2]);
    }
}

// Video whose time stamps jump at every frame after the first few (a
// recording cut at every frame): the timeline goes on one frame period a
// frame, the period it learnt before the splices, else the catalogue's,
// else 40 ms. A subtitle PES after each frame, stamped like it, shows where
// the timeline is.
TEST(ProgramTimelineTest, ASpliceOnEveryFrameGoesOnByTheFramePeriod) {
    struct Case {
        const char* name;
        int normalFrames;         // frames 20 ms apart before the splices
        uint64_t framePeriodNum;  // the catalogue's, units of 200 ns; 0 unknown
        int64_t expectedPeriod;
    };
    const Case cases[] = {
        {"period learnt before the splices", 5, 0, 1800},
        {"period learnt before the splices, the catalogue's differs", 5, 200000, 1800},
        {"spliced from the first frame: the catalogue's 50 Hz", 0, 100000, 1800},
        {"spliced from the first frame, no frame rate known", 0, 0, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramTimeline timeline(Program(c.framePeriodNum), 0);
        const Bytes frame(100, 0x00);
        const Bytes page(20, 0x00);
        for (int k = 0; k < 40; ++k) {
            // After the normal frames, each frame 20 s away from the last.
            const int64_t spliced = k < c.normalFrames ? 0 : ((k - c.normalFrames) % 2 == 0 ? 20 : 0) * 90000;
            const uint64_t pts = static_cast<uint64_t>(900000 + k * 1800 + spliced) & (kPtsWrap - 1);
            TsWriter ts;
            ts.Pes(kVideoPid, PesPacket(0xE0, frame, pts));
            ts.Pes(kSubtitlePid, PesPacket(0xBD, page, pts));
            Feed(timeline, ts);
            EXPECT_EQ(timeline.TimeOf(kSubtitlePid, pts), k * c.expectedPeriod) << "frame " << k;
        }
    }
}

}  // namespace
}  // namespace kelvane
