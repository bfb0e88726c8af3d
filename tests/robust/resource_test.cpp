// Hostile streams that ask for huge allocations or long work: display
// definitions of 65536 x 65536 pixels, regions of 65535 x 65535 pixels and
// the largest regions the stores can hold filled and shown again and again,
// PSI
// sections of section_length 4095, PES packets of the largest length and
// without end, and a long file without any subtitle stream. Memory stays
// under a fixed ceiling per object and every call inside its budget, which
// the tests count in packets read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <string>

#include "dvbsub/segment_builder.h"
#include "extract/channel_budget.h"
#include "extract/pes_assembler.h"
#include "robust/allocation_meter.h"
#include "robust/host_session.h"
#include "robust/object_probe.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kPmtPid = 0x0100;
constexpr uint16_t kSubtitlePid = 0x0102;
constexpr uint16_t kVideoPid = 0x0101;
constexpr size_t MiB = 1024 * 1024;
// One object: the catalogue with its analysis buffers and up to its bound
// of stream records, the scan chunk and the file buffer.
constexpr size_t kObjectCeiling = 4 * MiB;
// Each registered stream: its PES assembler and a 720 x 576 page bitmap.
constexpr size_t kChannelCeiling = 3 * MiB;
// The doublings of a PES buffer from its first size to its largest.
constexpr size_t PesBufferGrowths() {
    size_t growths = 0;
    for (int64_t capacity = PesAssembler::kInitialCapacity; capacity < PesAssembler::kBufferCapacity; capacity *= 2)
        ++growths;
    return growths;
}
// The blocks of a channel that receives packets: its assembler and its
// first PES buffer, its decoder and the decoder's page bitmap, and the PES
// buffer each time it grows.
constexpr size_t kChannelAllocations = 4 + PesBufferGrowths();
// ScanFile: its chunk and the catalogue's first records, and then per
// packet read at most a few blocks (a PMT section that comes again is
// parsed into fresh stream records).
constexpr size_t kScanAllocations = 64;
constexpr size_t kScanAllocationsPerPacket = 4;
// The largest page bitmap a display definition may ask for, 4096 x 4096
// pixels, and the old bitmap while it is replaced.
constexpr size_t kLargestBitmap = size_t{4096} * 4096 * 4;
constexpr int64_t kLargestPage = int64_t{4096} * 4096;
// What the region stores of one decoder may hold.
constexpr size_t kLargestStores = 32 * MiB;
// Streams a little longer than one 188,000-byte scan chunk.
constexpr size_t kScannableSize = 200000;

// PAT, PMT (one DVB subtitle stream with page ids 1/1 and a video stream),
// SDT, then what body writes, then null packets up to at least minimumSize.
Bytes StreamFile(const std::function<void(TsWriter&)>& body, size_t minimumSize = kScannableSize) {
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, kPmtPid}}));
    ts.Section(kPmtPid,
               PmtSection(1, kVideoPid, {{0x06, kSubtitlePid, SubtitlingDescriptor({{"eng", 0x10, kPage, kPage}})}}));
    ts.Section(0x0011, SdtSection(1, 1, {{1, ServiceDescriptor(1, TextBytes("Provider"), TextBytes("Service"))}}));
    body(ts);
    while (ts.bytes().size() < minimumSize) ts.Null(64);
    return ts.bytes();
}

void SubtitlePes(TsWriter& ts, const Bytes& data, uint64_t pts) { ts.Pes(kSubtitlePid, PesPacket(0xBD, data, pts)); }

// A page of one 64 x 32 region at (10, 10) after the given segments.
Bytes PageAfter(const Bytes& before) {
    RegionSpec region;
    return PesData(
        {before, PageCompositionSegment({{1, 10, 10}}), RegionCompositionSegment(region), EndOfDisplaySet()});
}

// The pixels decoders may write for a file: kPixelWorkPerByte for each of
// its bytes and one of the largest pages for each transport packet (each
// PES packet takes one at least).
void ExpectWorkWithinItsBound(int64_t pixels, size_t fileSize) {
    const int64_t bytes = static_cast<int64_t>(fileSize);
    EXPECT_LE(pixels, kPixelWorkPerByte * bytes + bytes / 188 * kLargestPage);
}

struct Case {
    const char* name;
    Bytes file;
    size_t extra;   // bytes allowed beyond the object's and its channels' ceilings
    bool pages;     // whether pages are decoded at all
    int32_t width;  // of every decoded page, 0 when it varies
    int32_t height;
};

Bytes LongSection(uint8_t tableId) {
    Bytes section(3 + 4095, 0x5A);
    section[0] = tableId;
    section[1] = 0xBF;  // section_syntax_indicator 1, section_length 4095
    section[2] = 0xFF;
    return section;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const Bytes display65536 = Segment(0x14, {0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    const Bytes window65536 = Segment(0x14, {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF});
    cases.push_back({"DisplayDefinitionOf65536Pixels", StreamFile([&](TsWriter& ts) {
                         SubtitlePes(ts, PageAfter(display65536), 90000);
                         SubtitlePes(ts, PageAfter(window65536), 180000);
                         SubtitlePes(ts, PageAfter({}), 270000);
                     }),
                     0, true, 720, 576});
    cases.push_back({"LargestDisplayDefinitionAgainAndAgain", StreamFile([&](TsWriter& ts) {
                         for (int i = 0; i < 4; ++i) {
                             const uint16_t side = i % 2 == 0 ? 4096 : 4095;
                             SubtitlePes(ts, PageAfter(Segment(0x14, DisplayDefinitionBody(side, side))),
                                         90000 * (i + 1));
                         }
                     }),
                     2 * kLargestBitmap, true, 0, 0});
    RegionSpec huge;
    huge.fill = true;
    huge.width = 0xFFFF;
    huge.height = 0xFFFF;
    huge.objects = {{1, 0x0FFF, 0x0FFF}};
    cases.push_back({"FilledRegionOf65535Pixels", StreamFile([&](TsWriter& ts) {
                         SubtitlePes(ts,
                                     PesData({PageCompositionSegment({{1, 0xFFFF, 0xFFFF}, {1, 0, 0}}),
                                              RegionCompositionSegment(huge), EndOfDisplaySet()}),
                                     90000);
                         SubtitlePes(ts, PageAfter({}), 180000);
                     }),
                     0, true, 720, 576});
    // One PES packet of 2000 region compositions, each filling a region of
    // 65535 x 65535 pixels placed 16 times on a 4096 x 4096 page.
    RegionSpec filled;
    filled.fill = true;
    filled.width = 0xFFFF;
    filled.height = 0xFFFF;
    filled.clutId = 0;
    std::vector<PageEntry> placements(16, PageEntry{1, 0, 0});
    Bytes fills =
        PesData({Segment(0x14, DisplayDefinitionBody(4096, 4096)),
                 ClutDefinitionSegment(0, {{0, 0x20, 0xE1, 0x80, 0x80, 0x00}}), PageCompositionSegment(placements)});
    fills.pop_back();
    const Bytes fill = RegionCompositionSegment(filled);
    for (int i = 0; i < 2000; ++i) fills.insert(fills.end(), fill.begin(), fill.end());
    const Bytes end = EndOfDisplaySet();
    fills.insert(fills.end(), end.begin(), end.end());
    cases.push_back({"RegionFillsRepeatedInOnePes", StreamFile([&](TsWriter& ts) {
                         SubtitlePes(ts, fills, 90000);
                         SubtitlePes(ts, PageAfter({}), 180000);
                     }),
                     2 * kLargestBitmap, true, 4096, 4096});
    // The same with regions of 4096 x 4096 pixels, which the stores hold:
    // two of them, each filled 1000 times and shown 16 times over the page,
    // in every PES packet.
    RegionSpec largest = filled;
    largest.width = 4096;
    largest.height = 4096;
    Bytes largestFills =
        PesData({Segment(0x14, DisplayDefinitionBody(4096, 4096)),
                 ClutDefinitionSegment(0, {{0, 0x20, 0xE1, 0x80, 0x80, 0x00}}), PageCompositionSegment(placements)});
    largestFills.pop_back();
    for (int i = 0; i < 2000; ++i) {
        largest.regionId = static_cast<uint8_t>(1 + i % 2);
        const Bytes segment = RegionCompositionSegment(largest);
        largestFills.insert(largestFills.end(), segment.begin(), segment.end());
    }
    largestFills.insert(largestFills.end(), end.begin(), end.end());
    cases.push_back({"LargestStoresFilledAndShownInEveryPes", StreamFile([&](TsWriter& ts) {
                         for (int i = 0; i < 4; ++i) SubtitlePes(ts, largestFills, 90000 * (i + 1));
                     }),
                     2 * kLargestBitmap + kLargestStores, true, 4096, 4096});
    cases.push_back({"SectionsOfLength4095", StreamFile([&](TsWriter& ts) {
                         ts.Section(0x0000, LongSection(0x00));
                         ts.Section(kPmtPid, LongSection(0x02));
                         ts.Section(0x0011, LongSection(0x42));
                         SubtitlePes(ts, PageAfter({}), 90000);
                     }),
                     0, true, 720, 576});
    // PES_packet_length 65535: the data field fills what the header leaves.
    Bytes longest = PageAfter({});
    longest.pop_back();
    while (longest.size() < 65535 - 3 - 5 - 1) longest.push_back(0xFF);
    cases.push_back({"PesOfTheLargestLength", StreamFile([&](TsWriter& ts) {
                         SubtitlePes(ts, longest, 90000);
                         SubtitlePes(ts, PageAfter({}), 180000);
                     }),
                     0, true, 720, 576});
    // One PES packet without a length whose continuation packets go on
    // for 2 MB, in order, then a normal one.
    Bytes endless = PageAfter({});
    endless.resize(2 * MiB, 0xFF);
    cases.push_back({"EndlessContinuationPackets", StreamFile([&](TsWriter& ts) {
                         ts.Pes(kSubtitlePid, PesPacket(0xBD, endless, 90000, std::nullopt, true));
                         SubtitlePes(ts, PageAfter({}), 180000);
                         SubtitlePes(ts, PageAfter({}), 270000);
                     }),
                     0, true, 720, 576});
    // Two programs share a PMT PID and only the first one's section ever
    // comes, again and again, each time with 33 video streams to analyse.
    std::vector<PmtStream> videoStreams;
    for (uint16_t i = 0; i < 33; ++i) videoStreams.push_back({0x02, static_cast<uint16_t>(0x200 + i), {}});
    TsWriter repeated;
    repeated.Section(0x0000, PatSection(1, {{1, kPmtPid}, {2, kPmtPid}}));
    for (int i = 0; i < 4000; ++i) repeated.Section(kPmtPid, PmtSection(1, kVideoPid, videoStreams));
    while (repeated.bytes().size() < kScannableSize) repeated.Null(64);
    cases.push_back({"RepeatedPmtSectionsOnASharedPid", repeated.bytes(), 0, false, 0, 0});
    // 8 MB of packets of a PID nobody registers.
    cases.push_back({"NoSubtitleStream", StreamFile([](TsWriter& ts) {
                         const Bytes filler(184, 0x11);
                         for (int i = 0; i < 45000; ++i) ts.Packet(kVideoPid, filler);
                     }),
                     0, false, 0, 0});
    return cases;
}

TEST(HostileResources, MemoryStaysUnderTheCeilingAndCallsInTheirBudget) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempTsFile file(c.file);
        AllocationMeter::Mark();
        const size_t before = AllocationMeter::LiveBytes();

        IKelvane* object = NewExtractor();
        ASSERT_NE(object, nullptr);
        const IKelvaneVtbl& m = *object->lpVtbl;
        CountBudgetInPackets(object);
        ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
        const size_t scanAllocations = AllocationMeter::Allocations();
        EXPECT_TRUE(IsScanResult(m.ScanFile(object)));
        EXPECT_LE(AllocationMeter::Allocations() - scanAllocations,
                  kScanAllocations + kScanAllocationsPerPacket * (c.file.size() / 188));
        const size_t channels = [&] {
            const std::vector<int32_t> pids = ListedPids(object);
            for (int32_t pid : pids) EXPECT_EQ(m.AddSubtitleStream(object, pid, 0, 0), S_OK);
            return pids.size();
        }();

        const size_t allocationsBefore = AllocationMeter::Allocations();
        bool ended = false;
        int pages = 0;
        for (size_t calls = 0; !ended && calls < c.file.size() / 188 + 8; ++calls) {
            // Each call reads at most its budget of packets.
            const int64_t from = ReadPosition(object);
            const PageRecord page = NextPageRecord(object, false);
            EXPECT_LE((ReadPosition(object) - from) / 188, kBudgetPackets);
            EXPECT_TRUE(IsSubtitleResult(page.result)) << std::hex << page.result;
            ended = page.result == E_FAIL;
            if (page.result == S_OK || page.result == S_FALSE) {
                ++pages;
                if (c.width != 0) {
                    EXPECT_EQ(page.width, c.width);
                    EXPECT_EQ(page.height, c.height);
                }
            }
        }
        EXPECT_TRUE(ended);
        ExpectWorkWithinItsBound(PixelsWritten(object), c.file.size());
        // Every packet was read once, and then the one past the end.
        EXPECT_EQ(ReadPosition(object), static_cast<int64_t>(c.file.size()) + 188);
        EXPECT_EQ(pages > 0, c.pages);
        // A channel's buffers are allocated with its first packet; a PES
        // packet bigger than any before may grow the PES buffer and a new
        // page size may replace the bitmap, nothing else is allocated while
        // the file is read packet by packet.
        EXPECT_LE(AllocationMeter::Allocations() - allocationsBefore,
                  static_cast<size_t>(pages) + 4 + kChannelAllocations * channels);
        EXPECT_LE(AllocationMeter::PeakBytes() - before, kObjectCeiling + channels * kChannelCeiling + c.extra);
        EXPECT_EQ(m.Release(object), 0u);
        // A failed expectation above allocates its message.
        if (!HasFailure()) {
            EXPECT_EQ(AllocationMeter::LiveBytes(), before);
        }
    }
}

// Registrations cost a small record each until a packet of their PID
// comes: unknown PIDs, and a PID registered again, never take buffers.
TEST(HostileResources, ThousandRegistrationsCostLittle) {
    const Bytes image = StreamFile([](TsWriter& ts) {
        SubtitlePes(ts, PageAfter({}), 90000);
        SubtitlePes(ts, PageAfter({}), 180000);
    });
    TempTsFile file(image);
    IKelvane* object = NewExtractor();
    ASSERT_NE(object, nullptr);
    const IKelvaneVtbl& m = *object->lpVtbl;
    ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
    ASSERT_TRUE(IsScanResult(m.ScanFile(object)));

    constexpr int kRegistrations = 1000;
    constexpr size_t kPerRegistration = 256;
    AllocationMeter::Mark();
    const size_t before = AllocationMeter::LiveBytes();
    for (int i = 0; i < kRegistrations; ++i) {
        // The subtitle PID first and again at every hundredth; PIDs that
        // no packet carries, some beyond 13 bits, the others.
        const int32_t pid = i % 100 == 0 ? kSubtitlePid : (i % 3 == 0 ? -i : 0x0200 + i);
        EXPECT_EQ(m.AddSubtitleStream(object, pid, i, i & 1), S_OK);
    }
    EXPECT_LE(AllocationMeter::PeakBytes() - before, kRegistrations * kPerRegistration);

    // Pages still come, with the buffers of one channel only.
    AllocationMeter::Mark();
    const size_t registered = AllocationMeter::LiveBytes();
    const PumpResult pump = PumpToEnd(object, false, static_cast<int64_t>(image.size() / 188 + 8));
    EXPECT_TRUE(pump.ended);
    ASSERT_EQ(pump.pages.size(), 2u);
    EXPECT_EQ(pump.pages[1].timeMs, 1000);
    EXPECT_LE(AllocationMeter::PeakBytes() - registered, kChannelCeiling);
    EXPECT_EQ(m.Release(object), 0u);
}

// PAT and a PMT of subtitle streams at PIDs 0x200 on, then what body
// writes, then null packets up to kScannableSize.
Bytes SubtitleStreamsFile(int streams, const std::function<void(TsWriter&)>& body) {
    std::vector<PmtStream> listed;
    for (int i = 0; i < streams; ++i) {
        listed.push_back({0x06, static_cast<uint16_t>(0x200 + i), SubtitlingDescriptor({{"eng", 0x10, kPage, kPage}})});
    }
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, kPmtPid}}));
    ts.Section(kPmtPid, PmtSection(1, 0x1FFF, listed));
    body(ts);
    while (ts.bytes().size() < kScannableSize) ts.Null(64);
    return ts.bytes();
}

// Every answer of GetNextSubtitle to the end, by result; the sizes of the
// pages of each PID.
struct Answers {
    std::map<HRESULT, int> results;
    std::map<uint32_t, std::set<std::pair<int32_t, int32_t>>> sizes;
};

Answers PumpAll(IKelvane* object, size_t fileSize) {
    Answers answers;
    for (size_t calls = 0; calls < fileSize / 188 + 8; ++calls) {
        const PageRecord page = NextPageRecord(object, false);
        ++answers.results[page.result];
        if (page.result == S_OK) answers.sizes[page.pid].insert({page.width, page.height});
        if (page.result == E_FAIL) break;
    }
    return answers;
}

// 32 streams, each with a 4096 x 4096 display definition, every one
// registered: the pages beyond the memory budget stay at 720 x 576, as
// with a display definition that is too large.
TEST(HostileResources, ThirtyTwoStreamsOfTheLargestPagesStayInTheBudget) {
    constexpr int kStreams = 32;
    const Bytes image = SubtitleStreamsFile(kStreams, [](TsWriter& ts) {
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < kStreams; ++i) {
                ts.Pes(
                    static_cast<uint16_t>(0x200 + i),
                    PesPacket(0xBD, PageAfter(Segment(0x14, DisplayDefinitionBody(4096, 4096))), 90000 * (pass + 1)));
            }
        }
    });
    TempTsFile file(image);
    AllocationMeter::Mark();
    const size_t before = AllocationMeter::LiveBytes();
    IKelvane* object = NewExtractor();
    ASSERT_NE(object, nullptr);
    const IKelvaneVtbl& m = *object->lpVtbl;
    ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
    ASSERT_TRUE(IsScanResult(m.ScanFile(object)));
    const std::vector<int32_t> pids = ListedPids(object);
    ASSERT_EQ(pids.size(), static_cast<size_t>(kStreams));
    for (int32_t pid : pids) EXPECT_EQ(m.AddSubtitleStream(object, pid, 0, 0), S_OK);

    const Answers answers = PumpAll(object, image.size());
    EXPECT_EQ(answers.results.at(S_OK), 3 * kStreams);
    EXPECT_EQ(answers.results.size(), 2u);  // S_OK and the E_FAIL at the end
    // Half the budget serves pages beyond 720 x 576 and region stores.
    const int largest = static_cast<int>((kChannelMemory / 2) / (kLargestBitmap - kDefaultBitmapBytes));
    int large = 0;
    for (const auto& [pid, sizes] : answers.sizes) {
        ASSERT_EQ(sizes.size(), 1u) << pid;
        const auto [width, height] = *sizes.begin();
        EXPECT_TRUE((width == 4096 && height == 4096) || (width == 720 && height == 576)) << pid;
        large += width == 4096 ? 1 : 0;
    }
    EXPECT_EQ(answers.sizes.size(), static_cast<size_t>(kStreams));
    EXPECT_EQ(large, largest);
    EXPECT_LE(AllocationMeter::PeakBytes() - before, kObjectCeiling + kChannelMemory);
    EXPECT_EQ(m.Release(object), 0u);
}

// 300 PES packets, each a 4096 x 4096 display with 16 regions of 4096 x
// 4096 pixels, filled: the pixels written stay within their bound per byte.
TEST(HostileResources, FilledLargestRegionsCostWorkPerByteOfInput) {
    RegionSpec region;
    region.fill = true;
    region.width = 4096;
    region.height = 4096;
    region.clutId = 0;
    std::vector<PageEntry> placements;
    Bytes segments = Segment(0x14, DisplayDefinitionBody(4096, 4096));
    for (uint8_t id = 1; id <= 16; ++id) {
        placements.push_back(PageEntry{id, 0, 0});
        region.regionId = id;
        const Bytes composition = RegionCompositionSegment(region);
        segments.insert(segments.end(), composition.begin(), composition.end());
    }
    const Bytes data = PesData({PageCompositionSegment(placements), segments, EndOfDisplaySet()});
    const Bytes image = StreamFile([&](TsWriter& ts) {
        for (int i = 0; i < 300; ++i) SubtitlePes(ts, data, 90000 + 3600 * i);
    });
    TempTsFile file(image);
    IKelvane* object = NewExtractor();
    ASSERT_NE(object, nullptr);
    const IKelvaneVtbl& m = *object->lpVtbl;
    CountBudgetInPackets(object);
    ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
    ASSERT_TRUE(IsScanResult(m.ScanFile(object)));
    ASSERT_EQ(m.AddSubtitleStream(object, kSubtitlePid, 0, 0), S_OK);
    const Answers answers = PumpAll(object, image.size());
    EXPECT_EQ(answers.results.at(S_OK), 300);
    const int64_t pixels = PixelsWritten(object);
    ExpectWorkWithinItsBound(pixels, image.size());
    // Each packet at most kPixelWorkPerByte per byte of its data and one page.
    EXPECT_LE(pixels, 300 * (kPixelWorkPerByte * static_cast<int64_t>(data.size()) + kLargestPage));
    EXPECT_EQ(m.Release(object), 0u);
}

// A page bitmap that cannot be had is never shown in another size: the
// display sets of its stream answer E_OUTOFMEMORY until a display
// definition gives a page that can be had.
TEST(HostileResources, APageWhoseBitmapCannotBeHadIsNotShown) {
    const Bytes image = StreamFile([](TsWriter& ts) {
        SubtitlePes(ts, PageAfter({}), 90000);
        SubtitlePes(ts, PageAfter(Segment(0x14, DisplayDefinitionBody(4096, 4096))), 180000);
        SubtitlePes(ts, PageAfter({}), 270000);
        SubtitlePes(ts, PageAfter(Segment(0x14, DisplayDefinitionBody(1920, 1080))), 360000);
    });
    TempTsFile file(image);
    IKelvane* object = NewExtractor();
    ASSERT_NE(object, nullptr);
    const IKelvaneVtbl& m = *object->lpVtbl;
    ASSERT_EQ(m.OpenFile(object, file.widePath().c_str()), S_OK);
    ASSERT_TRUE(IsScanResult(m.ScanFile(object)));
    ASSERT_EQ(m.AddSubtitleStream(object, kSubtitlePid, 0, 0), S_OK);
    AllocationMeter::RefuseAbove(16 * MiB);
    std::vector<std::tuple<HRESULT, int32_t, int32_t>> seen;
    for (;;) {
        const PageRecord page = NextPageRecord(object, false);
        if (page.result == E_FAIL) break;
        EXPECT_EQ(page.pid, kSubtitlePid);
        seen.emplace_back(page.result, page.result == S_OK ? page.width : 0, page.result == S_OK ? page.height : 0);
    }
    AllocationMeter::RefuseAbove(0);
    const std::vector<std::tuple<HRESULT, int32_t, int32_t>> expected = {
        {S_OK, 720, 576}, {E_OUTOFMEMORY, 0, 0}, {E_OUTOFMEMORY, 0, 0}, {S_OK, 1920, 1080}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(m.Release(object), 0u);
}

}  // namespace
}  // namespace kelvane::test
