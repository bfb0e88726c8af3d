#include "ts/recording_span.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "support/ts_writer.h"

namespace kelvane {
namespace {

using namespace test;

// One packet as the writer builds it.
struct Stamp {
    uint16_t pid;
    std::optional<uint64_t> pcr;
    std::optional<uint64_t> pts;
    bool transportError = false;
};

struct Seen {
    bool pcrFound, ptsFound;
    uint16_t pcrPid;
    uint64_t firstPcr, lastPcr, earliest, latest;
};

Seen Note(const std::vector<Stamp>& stamps) {
    TsWriter ts;
    for (const Stamp& s : stamps) {
        PacketOptions options;
        options.pcr = s.pcr;
        options.transportError = s.transportError;
        options.payloadUnitStart = s.pts.has_value();
        const Bytes payload = s.pts ? PesPacket(0xE0, Bytes(8, 0), *s.pts) : Bytes(8, 0xFF);
        ts.Packet(s.pid, payload, options);
    }
    RecordingSpan span;
    for (size_t at = 0; at + 188 <= ts.bytes().size(); at += 188) span.NotePacket(ts.bytes().data() + at);
    return {span.PcrFound(), span.PtsFound(),    span.PcrPid(),   span.FirstPcr(),
            span.LastPcr(),  span.EarliestPts(), span.LatestPts()};
}

constexpr uint64_t kTop = (uint64_t{1} << 33) - 1;

TEST(RecordingSpan, NotesOnePcrPidAndTheOuterTimeStamps) {
    struct Case {
        const char* name;
        std::vector<Stamp> stamps;
        Seen seen;
    };
    const Case cases[] = {
        {"nothing", {{0x100, {}, {}}}, {false, false, 0x1FFF, 0, 0, 0, 0}},
        {"the first PCR PID only",
         {{0x100, 1000, {}}, {0x200, 5000, {}}, {0x100, 2000, {}}, {0x200, 9000, {}}},
         {true, false, 0x100, 1000, 2000, 0, 0}},
        {"time stamps out of order",
         {{0x101, {}, 9000}, {0x102, {}, 3000}, {0x101, {}, 12000}, {0x102, {}, 6000}},
         {false, true, 0x1FFF, 0, 0, 3000, 12000}},
        {"across the 33-bit wrap",
         {{0x101, {}, kTop - 100}, {0x101, {}, 500}, {0x101, {}, kTop - 900}},
         {false, true, 0x1FFF, 0, 0, kTop - 900, 500}},
        {"transport errors passed over",
         {{0x100, 7000, {}, true}, {0x101, 1000, 4000}, {0x101, 99999, 88888, true}, {0x101, 2000, {}}},
         {true, true, 0x101, 1000, 2000, 4000, 4000}},
        {"null packets passed over", {{0x1FFF, 1000, {}}}, {false, false, 0x1FFF, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Seen s = Note(c.stamps);
        EXPECT_EQ(s.pcrFound, c.seen.pcrFound) << c.name;
        EXPECT_EQ(s.ptsFound, c.seen.ptsFound) << c.name;
        EXPECT_EQ(s.pcrPid, c.seen.pcrPid) << c.name;
        if (c.seen.pcrFound) {
            EXPECT_EQ(s.firstPcr, c.seen.firstPcr) << c.name;
            EXPECT_EQ(s.lastPcr, c.seen.lastPcr) << c.name;
        }
        if (c.seen.ptsFound) {
            EXPECT_EQ(s.earliest, c.seen.earliest) << c.name;
            EXPECT_EQ(s.latest, c.seen.latest) << c.name;
        }
    }
}

}  // namespace
}  // namespace kelvane
