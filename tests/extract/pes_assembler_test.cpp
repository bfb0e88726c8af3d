#include "extract/pes_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dvbsub/store_budget.h"

#include "extract/subtitle_packets.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::Packet;
using test::PayloadPacket;
using test::PesData;
using test::PesPackets;
using test::WithContinuity;

constexpr uint64_t kPtsA = 900000;
constexpr uint64_t kPtsB = 990000;
constexpr uint64_t kPtsC = 1080000;

class PesAssemblerTest : public ::testing::Test {
protected:
    bool Feed(const Packet& packet) { return AssemblePacket(*assembler, packet.data()); }

    // Feeds every packet but the last and expects them not to complete.
    void FeedIncomplete(const std::vector<Packet>& packets) {
        for (const Packet& p : packets) {
            ASSERT_FALSE(Feed(p));
        }
    }

    Bytes Collected() const { return Bytes(assembler->buffer.get(), assembler->buffer.get() + assembler->length); }

    // Feeds the packets of one PES packet, its counters following on from
    // the last one fed this way; what completed meanwhile, each PES packet
    // taken as the subtitle pump takes it.
    std::vector<Bytes> FeedPes(const Bytes& data, uint64_t pts, bool unbounded) {
        const std::vector<Packet> packets = PesPackets(data, pts, nextCc, unbounded);
        nextCc = static_cast<uint8_t>((nextCc + packets.size()) & 0x0F);
        std::vector<Bytes> completed;
        for (const Packet& p : packets) {
            if (!Feed(p)) continue;
            completed.push_back(Collected());
            ClearCompleted(*assembler);
        }
        return completed;
    }

    std::unique_ptr<PesAssembler> assembler = std::make_unique<PesAssembler>();
    uint8_t nextCc = 0;
};

struct ContinuityCase {
    const char* name;
    std::vector<uint8_t> counters;  // of the three packets of a 400-byte PES
    std::vector<int32_t> gaps;      // where the completed PES marks data as missing
    uint32_t continuityErrors;
};

// Every packet arrives; only their counters differ.
TEST_F(PesAssemblerTest, CountersThatDoNotFollowOnMarkAGap) {
    const ContinuityCase cases[] = {
        {"in order", {7, 8, 9}, {}, 0},
        {"15 to 0", {14, 15, 0}, {}, 0},
        {"0 to 15", {1, 0, 15}, {}, 0},
        {"repeated counter, other data", {7, 8, 8}, {354}, 1},
        {"start's counter repeated", {7, 7, 8}, {170}, 1},
    };
    const Bytes data = PesData(400, 3);
    for (const ContinuityCase& c : cases) {
        SCOPED_TRACE(c.name);
        assembler = std::make_unique<PesAssembler>();
        std::vector<Packet> packets = PesPackets(data, kPtsA);
        ASSERT_EQ(packets.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            packets[i] = WithContinuity(packets[i], c.counters[i]);
        }
        EXPECT_FALSE(Feed(packets[0]));
        EXPECT_FALSE(Feed(packets[1]));
        ASSERT_TRUE(Feed(packets[2]));
        EXPECT_EQ(Collected(), data);
        EXPECT_EQ(assembler->pts, static_cast<int64_t>(kPtsA));
        EXPECT_EQ(std::vector<int32_t>(assembler->Gaps().begin(), assembler->Gaps().end()), c.gaps);
        EXPECT_EQ(assembler->reception.continuityErrors, c.continuityErrors);
    }
}

// An 800-byte PES in five packets (170, 184, 184, 184 and 78 bytes) that
// loses some of them keeps what arrived and marks where the rest was.
TEST_F(PesAssemblerTest, LostPacketsLeaveAGapInThePes) {
    struct Case {
        const char* name;
        std::vector<size_t> dropped;  // packets not fed
        int repeated;                 // a packet fed twice, -1 for none
        bool completesAtLast;         // at its last packet, else at the next start
        std::vector<int32_t> gaps;
        std::vector<std::pair<size_t, size_t>> kept;  // byte ranges of the data collected
        uint32_t continuityErrors;
    };
    const Case cases[] = {
        {"second packet lost", {1}, -1, true, {170}, {{0, 170}, {354, 800}}, 1},
        {"second and third lost", {1, 2}, -1, true, {170}, {{0, 170}, {538, 800}}, 1},
        {"second and fourth lost", {1, 3}, -1, true, {170, 354}, {{0, 170}, {354, 538}, {722, 800}}, 2},
        {"last packet lost", {4}, -1, false, {722}, {{0, 722}}, 1},
        {"second packet sent twice", {}, 1, true, {}, {{0, 800}}, 0},
    };
    const Bytes data = PesData(800, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assembler = std::make_unique<PesAssembler>();
        std::vector<Packet> packets = PesPackets(data, kPtsA, 3);
        ASSERT_EQ(packets.size(), 5u);
        bool last = false;
        for (size_t i = 0; i < packets.size(); ++i) {
            if (std::find(c.dropped.begin(), c.dropped.end(), i) != c.dropped.end()) {
                continue;
            }
            ASSERT_FALSE(last);
            last = Feed(packets[i]);
            if (static_cast<int>(i) == c.repeated) {
                EXPECT_FALSE(Feed(packets[i]));
            }
        }
        if (!c.completesAtLast) {
            EXPECT_FALSE(last);
            last = Feed(PesPackets(PesData(10), kPtsB, 8)[0]);
        }
        ASSERT_TRUE(last);
        Bytes expected;
        for (const auto& [from, to] : c.kept) expected.insert(expected.end(), data.begin() + from, data.begin() + to);
        EXPECT_EQ(Collected(), expected);
        EXPECT_EQ(std::vector<int32_t>(assembler->Gaps().begin(), assembler->Gaps().end()), c.gaps);
        EXPECT_EQ(assembler->reception.continuityErrors, c.continuityErrors);
    }
}

// A PES packet B between two one-packet PES packets, its transport packets
// lost or repeated: each PES packet that lost data counts once in
// pesDamaged, whether it is delivered with its gaps or dropped whole.
TEST_F(PesAssemblerTest, PesPacketsThatLostDataAreCountedOnce) {
    struct Case {
        const char* name;
        size_t size;                  // of B's data
        bool unbounded;               // B's PES_packet_length 0
        bool first;                   // B is the stream's first PES packet
        std::vector<size_t> dropped;  // B's transport packets not fed
        int repeated;                 // one of them fed twice, -1 for none
        int delivered;                // PES packets completed, of A, B, C and the last
        uint32_t damaged;
    };
    const std::vector<size_t> seven = {1, 3, 5, 7, 9, 11, 13};
    const Case cases[] = {
        {"arrives whole", 800, false, false, {}, -1, 4, 0},
        {"packet repeated", 800, false, false, {}, 2, 4, 0},
        {"one packet lost", 800, false, false, {2}, -1, 4, 1},
        // Collection stops at the sixth gap; what came before it is
        // delivered at C's start, C at the last one's.
        {"seven packets lost", 170 + 184 * 19, false, false, seven, -1, 3, 1},
        {"start lost", 800, false, false, {0}, -1, 3, 1},
        {"start lost before the stream's first PES", 800, false, true, {0}, -1, 2, 0},
        {"beyond 512000 bytes", 512001, true, false, {}, -1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assembler = std::make_unique<PesAssembler>();
        test::TsWriter ts;
        if (!c.first) ts.Pes(test::kSubtitlePid, test::PesPacket(0xBD, PesData(150, 1), kPtsA));
        const size_t bFrom = test::SplitPackets(ts).size();
        ts.Pes(test::kSubtitlePid, test::PesPacket(0xBD, PesData(c.size, 2), kPtsB, std::nullopt, c.unbounded));
        const size_t bTo = test::SplitPackets(ts).size();
        ts.Pes(test::kSubtitlePid, test::PesPacket(0xBD, PesData(150, 3), kPtsC));
        ts.Pes(test::kSubtitlePid, test::PesPacket(0xBD, PesData(10, 4), kPtsC));
        const std::vector<Packet> packets = test::SplitPackets(ts);
        int delivered = 0;
        for (size_t i = 0; i < packets.size(); ++i) {
            const bool inB = i >= bFrom && i < bTo;
            if (inB && std::find(c.dropped.begin(), c.dropped.end(), i - bFrom) != c.dropped.end()) continue;
            const int times = inB && static_cast<int>(i - bFrom) == c.repeated ? 2 : 1;
            for (int t = 0; t < times; ++t) {
                if (!Feed(packets[i])) continue;
                if (assembler->pts == static_cast<int64_t>(kPtsB)) {
                    EXPECT_EQ(assembler->Gaps().size(), std::min<size_t>(c.dropped.size(), PesAssembler::kMaxGaps));
                }
                ++delivered;
                ClearCompleted(*assembler);
            }
        }
        EXPECT_EQ(delivered, c.delivered);
        EXPECT_EQ(assembler->reception.pesDamaged, c.damaged);
        // Nothing is counted again when the stream starts over.
        ResetAssembler(*assembler);
        EXPECT_EQ(assembler->reception.pesDamaged, c.damaged);
    }
}

// At the end of the file the PES packet under way is taken as it came: the
// cut alone does not count it as damaged, a gap before the cut does.
TEST_F(PesAssemblerTest, PesPacketCutByTheEndOfTheFileIsTakenAsItCame) {
    struct Case {
        const char* name;
        std::vector<size_t> fed;  // of the five packets of an 800-byte PES
        std::vector<int32_t> gaps;
        uint32_t damaged;
    };
    const Case cases[] = {
        {"cut", {0, 1, 2}, {538}, 0},
        {"gap, then cut", {0, 2}, {170, 354}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assembler = std::make_unique<PesAssembler>();
        const std::vector<Packet> packets = PesPackets(PesData(800, 1), kPtsA, 3);
        for (size_t i : c.fed) EXPECT_FALSE(Feed(packets[i]));
        ASSERT_TRUE(TakeUnfinished(*assembler));
        EXPECT_EQ(std::vector<int32_t>(assembler->Gaps().begin(), assembler->Gaps().end()), c.gaps);
        EXPECT_EQ(assembler->reception.pesDamaged, c.damaged);
    }
}

// At the end of the stream a PES packet that announced no length ends; one
// that announced a length it did not reach does not.
TEST_F(PesAssemblerTest, AtTheEndAPesPacketWithoutLengthEnds) {
    struct Case {
        const char* name;
        bool unbounded;
        std::vector<size_t> fed;  // of the five packets of an 800-byte PES
        bool ends;
        std::vector<int32_t> gaps;
        uint32_t damaged;
    };
    const Case cases[] = {
        {"no length, whole", true, {0, 1, 2, 3, 4}, true, {}, 0},
        {"no length, a packet lost", true, {0, 1, 3, 4}, true, {354}, 1},
        {"length not reached", false, {0, 1, 2}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assembler = std::make_unique<PesAssembler>();
        const std::vector<Packet> packets = PesPackets(PesData(800, 1), kPtsA, 3, c.unbounded);
        for (size_t i : c.fed) EXPECT_FALSE(Feed(packets[i]));
        ASSERT_EQ(TakeUnbounded(*assembler), c.ends);
        if (!c.ends) continue;
        EXPECT_EQ(std::vector<int32_t>(assembler->Gaps().begin(), assembler->Gaps().end()), c.gaps);
        EXPECT_EQ(assembler->reception.pesDamaged, c.damaged);
    }
}

TEST_F(PesAssemblerTest, OnePacketPesCompletesAtItsOwnPacket) {
    const Bytes first = PesData(150, 1);
    const Bytes second = PesData(120, 2);
    std::vector<Packet> a = PesPackets(first, kPtsA, 4);
    std::vector<Packet> b = PesPackets(second, kPtsB, 5);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_TRUE(Feed(a[0]));
    EXPECT_EQ(assembler->length, 150);
    EXPECT_EQ(Collected(), first);
    ClearCompleted(*assembler);
    ASSERT_TRUE(Feed(b[0]));
    EXPECT_EQ(Collected(), second);
    EXPECT_EQ(assembler->pts, static_cast<int64_t>(kPtsB));
}

// A PES whose header announced no length and that lost its last packets
// ends at the next start, marked damaged only by the continuity gap.
TEST_F(PesAssemblerTest, UnboundedPesThatLostItsEndIsCutAtTheNextStart) {
    std::vector<Packet> unbounded = PesPackets(PesData(400), kPtsA, 7, true);
    FeedIncomplete({unbounded[0], unbounded[1]});
    const Bytes next = PesData(100, 9);
    ASSERT_TRUE(Feed(PesPackets(next, kPtsB, 11)[0]));
    EXPECT_EQ(Collected(), PesData(354));
    EXPECT_EQ(std::vector<int32_t>(assembler->Gaps().begin(), assembler->Gaps().end()), std::vector<int32_t>{354});
    ClearCompleted(*assembler);
    ASSERT_TRUE(Feed(PesPackets(PesData(10), kPtsC, 12)[0]));
    EXPECT_EQ(Collected(), next);
    EXPECT_TRUE(assembler->Gaps().empty());
}

TEST_F(PesAssemblerTest, PesStartWithoutTimeStampIsTakenOnlyOnceSynced) {
    const Bytes data = PesData(150, 5);
    EXPECT_FALSE(Feed(PesPackets(data, std::nullopt, 0)[0]));
    EXPECT_FALSE(assembler->synced);
    ASSERT_TRUE(Feed(PesPackets(data, kPtsA, 1)[0]));
    EXPECT_TRUE(assembler->ptsPresent);
    ClearCompleted(*assembler);
    EXPECT_TRUE(assembler->synced);
    ASSERT_TRUE(Feed(PesPackets(data, std::nullopt, 2)[0]));
    EXPECT_EQ(Collected(), data);
    EXPECT_EQ(assembler->pts, 0);
    EXPECT_FALSE(assembler->ptsPresent);
}

TEST_F(PesAssemblerTest, UnboundedPesCompletesAtNextStartWhichIsCarried) {
    const Bytes first = PesData(300, 1);
    const Bytes second = PesData(150, 2);
    std::vector<Packet> a = PesPackets(first, kPtsA, 0, true);
    ASSERT_EQ(a.size(), 2u);
    FeedIncomplete(a);
    ASSERT_TRUE(Feed(PesPackets(second, kPtsB, 2)[0]));
    EXPECT_EQ(Collected(), first);
    EXPECT_EQ(assembler->pts, static_cast<int64_t>(kPtsA));
    ClearCompleted(*assembler);
    EXPECT_GT(assembler->carryLength, 0);
    // The carried packet is the start of the buffer at the next call; the
    // next start completes it.
    ASSERT_TRUE(Feed(PesPackets(PesData(10), kPtsC, 3)[0]));
    EXPECT_EQ(Collected(), second);
    EXPECT_EQ(assembler->pts, static_cast<int64_t>(kPtsB));
}

TEST_F(PesAssemblerTest, StartWhosePayloadLiesOutsideThePacketKeepsItsTimeStamp) {
    FeedIncomplete(PesPackets(PesData(300, 1), kPtsA, 0, true));
    // The PES header of b fills its first packet to the last byte.
    const Bytes second = PesData(184, 7);
    const Bytes pes = test::PesPacket(0xBD, second, kPtsB, std::nullopt, true);
    const Bytes header(pes.begin(), pes.begin() + 14);
    ASSERT_TRUE(Feed(PayloadPacket(header, true, 2)));
    ClearCompleted(*assembler);
    EXPECT_FALSE(Feed(PayloadPacket(second, false, 3)));
    ASSERT_TRUE(Feed(PesPackets(PesData(10), kPtsC, 4)[0]));
    EXPECT_EQ(Collected(), second);
    EXPECT_EQ(assembler->pts, static_cast<int64_t>(kPtsB));
}

TEST_F(PesAssemblerTest, PacketsWithoutPayloadBytes) {
    // adaptation_field_control '10'
    Packet noPayload = test::SinglePacket({test::kSubtitlePid, false, 2, 12, 183, {}});
    Packet overlong = WithContinuity(PayloadPacket({}, false, 0), 8);  // '11', adaptation field to 188
    overlong[4] = 255;
    Packet rejectedStart = PesPackets(PesData(100), kPtsB, 8)[0];
    rejectedStart[5 + rejectedStart[4] + 3] = 0xBE;  // padding_stream: no optional PES header
    struct Case {
        const char* name;
        Packet packet;
        bool takesCounter;
    };
    const Case cases[] = {
        {"adaptation field only", noPayload, false},
        {"adaptation field filling the packet", PayloadPacket({}, false, 8), true},
        {"adaptation_field_length 255", overlong, true},
        {"rejected PES start", rejectedStart, false},
    };
    const Bytes data = PesData(400, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assembler = std::make_unique<PesAssembler>();
        std::vector<Packet> packets = PesPackets(data, kPtsA, 7);
        ASSERT_FALSE(Feed(packets[0]));
        EXPECT_FALSE(Feed(c.packet));
        EXPECT_EQ(assembler->length, 170);
        const uint8_t next = c.takesCounter ? 9 : 8;
        EXPECT_FALSE(Feed(WithContinuity(packets[1], next)));
        ASSERT_TRUE(Feed(WithContinuity(packets[2], next + 1)));
        EXPECT_EQ(Collected(), data);
    }
}

TEST_F(PesAssemblerTest, BufferHoldsAtMost512000Bytes) {
    struct Case {
        size_t size;
        bool kept;
    };
    for (const Case& c : {Case{512000, true}, Case{512001, false}, Case{600000, false}}) {
        SCOPED_TRACE(c.size);
        assembler = std::make_unique<PesAssembler>();
        const Bytes data = PesData(c.size, 1);
        FeedIncomplete(PesPackets(data, kPtsA, 0, true));
        EXPECT_LE(assembler->length, PesAssembler::kOverflowed);
        const Bytes next = PesData(100, 4);
        std::vector<Packet> start = PesPackets(next, kPtsB, 0);
        if (c.kept) {
            ASSERT_TRUE(Feed(start[0]));
            EXPECT_EQ(Collected(), data);
            continue;
        }
        // Dropped; the PES that started then completes at its own length.
        ASSERT_TRUE(Feed(start[0]));
        EXPECT_EQ(Collected(), next);
        EXPECT_EQ(assembler->pts, static_cast<int64_t>(kPtsB));
    }
}

// The buffer starts small, grows for a PES packet bigger than any before
// and keeps its size for the PES packets after it.
TEST_F(PesAssemblerTest, BufferGrowsToTheLargestPesAndStays) {
    EXPECT_EQ(assembler->capacity, PesAssembler::kInitialCapacity);
    const Bytes small = PesData(150, 1);
    const Bytes big = PesData(100000, 2);
    const Bytes otherBig = PesData(90000, 3);
    EXPECT_EQ(FeedPes(small, kPtsA, false), std::vector<Bytes>{small});
    EXPECT_EQ(FeedPes(small, kPtsA, false), std::vector<Bytes>{small});
    EXPECT_EQ(assembler->capacity, PesAssembler::kInitialCapacity);
    EXPECT_TRUE(FeedPes(big, kPtsB, true).empty());
    EXPECT_GE(assembler->capacity, 100000);
    EXPECT_LT(assembler->capacity, 2 * 100000);
    EXPECT_EQ(FeedPes(small, kPtsC, false), std::vector<Bytes>{big});
    const int32_t grown = assembler->capacity;
    const uint8_t* const held = assembler->buffer.get();
    EXPECT_EQ(FeedPes(otherBig, kPtsA, true), std::vector<Bytes>{small});
    EXPECT_EQ(FeedPes(small, kPtsB, false), std::vector<Bytes>{otherBig});
    EXPECT_EQ(assembler->capacity, grown);
    EXPECT_EQ(assembler->buffer.get(), held);
    ResetAssembler(*assembler);
    EXPECT_EQ(assembler->capacity, grown);
}

// Every byte of the buffer comes from the budget and goes back to it; a
// growth the budget refuses drops that PES packet alone, and a later PES
// packet grows the buffer once the budget has room.
TEST_F(PesAssemblerTest, GrowthRefusedByTheBudgetDropsOnlyThatPes) {
    constexpr size_t kHeld = size_t{1} << 20;  // taken by others until the budget has room again
    constexpr size_t kRoom = 3 * PesAssembler::kInitialCapacity;
    StoreBudget budget{PesAssembler::kInitialCapacity + kRoom + kHeld};
    {
        StoreBudget tooSmall{PesAssembler::kInitialCapacity - 1};
        EXPECT_THROW(PesAssembler{&tooSmall}, std::bad_alloc);
        EXPECT_EQ(tooSmall.Used(), 0u);
    }
    budget.Take(kHeld);
    assembler = std::make_unique<PesAssembler>(&budget);
    EXPECT_EQ(budget.Used() - kHeld, static_cast<size_t>(PesAssembler::kInitialCapacity));
    const Bytes big = PesData(100000, 2);
    const Bytes small = PesData(150, 1);
    const Bytes other = PesData(170, 3);
    EXPECT_EQ(FeedPes(small, kPtsA, false), std::vector<Bytes>{small});
    EXPECT_TRUE(FeedPes(big, kPtsB, true).empty());
    // Grown twice, within the room; the third doubling is refused.
    EXPECT_EQ(assembler->capacity, 4 * PesAssembler::kInitialCapacity);
    EXPECT_EQ(budget.Used() - kHeld, static_cast<size_t>(assembler->capacity));
    EXPECT_EQ(assembler->length, PesAssembler::kOverflowed);
    EXPECT_EQ(assembler->reception.pesDamaged, 1u);
    // Dropped at the next start; the PES packets after it come whole, each
    // at its own length.
    EXPECT_EQ(FeedPes(small, kPtsC, false), std::vector<Bytes>{small});
    EXPECT_EQ(FeedPes(other, kPtsA, false), std::vector<Bytes>{other});
    budget.Give(kHeld);
    EXPECT_TRUE(FeedPes(big, kPtsB, true).empty());
    EXPECT_EQ(FeedPes(small, kPtsC, false), std::vector<Bytes>{big});
    EXPECT_EQ(budget.Used(), static_cast<size_t>(assembler->capacity));
    assembler.reset();
    EXPECT_EQ(budget.Used(), 0u);
}

TEST_F(PesAssemblerTest, UnboundedPesDoesNotTakeTheLengthOfADamagedOne) {
    // 354 bytes fit the first two packets of a PES: 170 + 184.
    std::vector<Packet> damaged = PesPackets(PesData(354), kPtsA, 0);
    // One packet counted as lost: what arrived and what was lost reach the
    // announced length.
    FeedIncomplete({damaged[0]});
    ASSERT_TRUE(Feed(WithContinuity(damaged[1], 2)));
    ClearCompleted(*assembler);
    const Bytes data = PesData(538, 6);
    std::vector<Packet> unbounded = PesPackets(data, kPtsB, 3, true);
    ASSERT_EQ(unbounded.size(), 3u);
    FeedIncomplete(unbounded);
    ASSERT_TRUE(Feed(PesPackets(PesData(10), kPtsC, 6)[0]));
    EXPECT_EQ(Collected(), data);
}

}  // namespace
}  // namespace kelvane
