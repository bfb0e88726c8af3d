// `kelvane extract --teletext` on a recording whose teletext is stamped by a
// clock 10 hours away from the video's: the cue comes at the time it was
// sent, with either time origin.
#include "program_runner.h"
#include "srt_text.h"
#include "temp_directory.h"

#include "support/ts_writer.h"
#include "teletext/teletext_units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace kelvane::cli::testing {
namespace {

using kelvane::test::Boxed;
using kelvane::test::Bytes;
using kelvane::test::Header;
using kelvane::test::HeaderPacket;
using kelvane::test::PesData;
using kelvane::test::RowPacket;

constexpr uint16_t kPmtPid = 0x1000;
constexpr uint16_t kVideoPid = 0x100;
constexpr uint16_t kAudioPid = 0x101;
constexpr uint16_t kTeletextPid = 0x103;
constexpr int64_t kTick = 3600;                        // one PCR, frame and audio frame every 40 ms
constexpr int64_t kClock = 900000;                     // the PCR at the first tick
constexpr int64_t kTenHours = int64_t{36000} * 90000;  // the teletext's clock
constexpr uint64_t kMask = (uint64_t{1} << 33) - 1;

// Video 0.5 s and audio 0.2 s ahead of the PCR; teletext page 888 sent at
// 2 s (ended by a time-filling header at 2.4 s, erased at 3 s) with PTS
// 10 h ahead.
Bytes OtherClockRecording() {
    kelvane::test::TsWriter ts;
    Header page;
    page.magazine = 0;
    Header filler = page;
    filler.page = 0xFF;
    filler.subtitle = false;
    const Bytes frame(300, 0x00);
    for (int k = 0; k < 100; ++k) {
        if (k % 12 == 0) {
            ts.Section(0x0000, kelvane::test::PatSection(1, {{1, kPmtPid}}));
            ts.Section(kPmtPid, kelvane::test::PmtSection(
                                    1, kVideoPid,
                                    {{0x02, kVideoPid, {}},
                                     {0x03, kAudioPid, {}},
                                     {0x06, kTeletextPid, kelvane::test::TeletextDescriptor({{"eng", 2, 0, 0x88}})}}));
        }
        const int64_t at = kClock + k * kTick;
        kelvane::test::PacketOptions pcr;
        pcr.pcr = static_cast<uint64_t>(at);
        ts.AdaptationOnlyPacket(kVideoPid, pcr);
        ts.Pes(kVideoPid, kelvane::test::PesPacket(0xE0, frame, static_cast<uint64_t>(at + 45000)));
        ts.Pes(kAudioPid, kelvane::test::PesPacket(0xC0, frame, static_cast<uint64_t>(at + 18000)));
        PesData data;
        if (k == 50) data.Add(HeaderPacket(page)).Add(RowPacket(0, 22, Boxed("Ten hours away")));
        if (k == 60) data.Add(HeaderPacket(filler));
        if (k == 75) data.Add(HeaderPacket(page)).Add(HeaderPacket(filler));
        if (data.bytes.size() > 1) {
            const uint64_t pts = static_cast<uint64_t>(at + 27000 + kTenHours) & kMask;
            ts.Pes(kTeletextPid, kelvane::test::PesPacket(0xBD, data.bytes, pts));
        }
    }
    for (int i = 0; i < 1100; ++i) ts.Null();
    return ts.bytes();
}

TEST(OtherClockProgram, TeletextOnAnotherClockComesWhenItWasSent) {
    TempDirectory dir;
    const std::string file = dir / "other_clock.ts";
    {
        const Bytes bytes = OtherClockRecording();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The program starts at the audio's first PTS, 0.2 s after the first PCR:
    // the page was sent at 1.8 s and erased at 2.8 s.
    for (const char* origin : {"timeline", "program"}) {
        SCOPED_TRACE(origin);
        const std::string out = dir / origin;
        ProgramRun run = RunKelvane({"extract", file, "--teletext", "--time-origin", origin, "-o", out, "--quiet"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const SrtDocument srt = ReadSrt(ReadTextFile(out + "/other_clock.eng.srt"));
        ASSERT_TRUE(srt.ok);
        ASSERT_EQ(srt.cues.size(), 1u);
        EXPECT_EQ(srt.cues[0].startMs, 1800);
        EXPECT_EQ(srt.cues[0].endMs, 2800);
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
