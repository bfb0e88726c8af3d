// IKelvane4 through the public header: the recording's clock that the scan
// saw (first and last PCR, earliest and latest PTS, the file's last chunk
// included), and the stream_type that a stream's descriptors name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/c_host.h"
#include "e2e/library_host.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

std::string Fixture(const std::string& name) { return std::string(KELVANE_FIXTURES_DIR) + "/" + name; }

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

IKelvane4* Query4(IKelvane* kelvane) {
    void* out = nullptr;
    return kelvane->QueryInterface(IID_IKelvane4, &out) == S_OK ? static_cast<IKelvane4*>(out) : nullptr;
}

// One object on path, scanned; span filled through the C view as well.
struct Scanned {
    LibraryHost host;
    IKelvane* kelvane = nullptr;
    IKelvane4* kelvane4 = nullptr;
    HRESULT scan = E_FAIL;

    explicit Scanned(const std::wstring& path) {
        kelvane = host.NewObject();
        if (kelvane == nullptr) return;
        kelvane4 = Query4(kelvane);
        if (kelvane->OpenFile(path.c_str()) == S_OK) scan = kelvane->ScanFile();
    }
    ~Scanned() {
        if (kelvane4 != nullptr) kelvane4->Release();
        if (kelvane != nullptr) kelvane->Release();
    }
};

// The clock of every fixture, as a walk over all of its packets finds it.
TEST(RecordingSpan, FixturesGiveTheirFirstAndLastClock) {
    struct Case {
        const char* file;
        uint32_t pcrPid;
        uint64_t firstPcr, lastPcr, earliestPts, latestPts;
    };
    const Case cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", 0x100, 63902, 776702, 126000, 843302},
        {"mpeg2_ac3desc_2subs.ts", 0x100, 63000, 775800, 129120, 846240},
        {"mpeg2_latm_dvbsub_192.ts", 0x1E1, 63000, 775800, 127680, 846000},
        {"mpeg2_latm_dvbsub_204.ts", 0x1E1, 63000, 775800, 127680, 846000},
        {"mpeg2_latm_dvbsub_208.ts", 0x1E1, 63000, 775800, 127680, 846000},
        {"ocr/text_eng.ts", 0x100, 63000, 3843000, 126000, 3906000},
        {"ocr/text_fra.ts", 0x100, 63000, 2493000, 126000, 2556000},
        {"teletext/ttx_eng_888.ts", 0x1FF, 171000, 4131000, 180000, 4140000},
        {"teletext/ttx_fra_888.ts", 0x1FF, 171000, 2781000, 180000, 2790000},
    };
    for (const Case& c : cases) {
        Scanned s(Wide(Fixture(c.file)));
        ASSERT_NE(s.kelvane4, nullptr);
        EXPECT_TRUE(s.scan == S_OK || s.scan == E_SCAN_INCOMPLETE) << c.file;
        KelvaneRecordingSpan span{};
        ASSERT_EQ(CHostRecordingSpan(s.kelvane4, &span), S_OK) << c.file;
        EXPECT_EQ(span.pcrFound, 1u) << c.file;
        EXPECT_EQ(span.ptsFound, 1u) << c.file;
        EXPECT_EQ(span.pcrPid, c.pcrPid) << c.file;
        EXPECT_EQ(span.firstPcr, c.firstPcr) << c.file;
        EXPECT_EQ(span.lastPcr, c.lastPcr) << c.file;
        EXPECT_EQ(span.earliestPts, c.earliestPts) << c.file;
        EXPECT_EQ(span.latestPts, c.latestPts) << c.file;
        EXPECT_EQ(span.reserved, 0u) << c.file;
    }
}

constexpr uint64_t kWrap = uint64_t{1} << 33;

// PSI of one program with a DVB subtitle stream (the scan needs no more),
// then packets of PCR PID 0x101 every 50 packets, the PCR advancing 10 ms
// a packet, and PES packets of 0x102 on PTS; packets in all. Where
// garbleAt is not negative, 37 bytes are lost before that packet.
Bytes ClockedStream(int packets, uint64_t pcrStart, int garbleAt = -1) {
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
    while (ts.packetCount() < packets) {
        const int n = ts.packetCount();
        if (n == garbleAt) ts.RawBytes(Bytes(37, 0x47));
        const uint64_t clock = (pcrStart + static_cast<uint64_t>(n) * 900) % kWrap;
        if (n % 50 == 0) {
            PacketOptions options;
            options.pcr = clock;
            ts.AdaptationOnlyPacket(0x101, options);
        } else if (n % 50 == 25) {
            ts.Pes(0x102, PesPacket(0xBD, Bytes{0x20, 0x00, 0xFF}, (clock + 45000) % kWrap));
        } else {
            ts.Null();
        }
    }
    return ts.bytes();
}

// The scan of a subtitle-only stream ends in its first chunk; the span still
// reaches the file's end, across the 33-bit wrap and where bytes were lost.
TEST(RecordingSpan, TheFilesLastChunkGivesTheEnd) {
    struct Case {
        const char* name;
        uint64_t pcrStart;
        int garbleAt;
    };
    const int packets = 5000;  // about 5 scan chunks
    const Case cases[] = {
        {"plain", 900000, -1},
        {"across the wrap", kWrap - 2000000, -1},
        {"bytes lost in the last chunk", 900000, packets - 300},
    };
    for (const Case& c : cases) {
        TempTsFile file(ClockedStream(packets, c.pcrStart, c.garbleAt));
        Scanned s(file.widePath());
        ASSERT_NE(s.kelvane4, nullptr);
        EXPECT_EQ(s.scan, S_OK) << c.name;
        KelvaneRecordingSpan span{};
        ASSERT_EQ(s.kelvane4->GetRecordingSpan(&span), S_OK) << c.name;
        const int firstPcrPacket = 50;  // packet 0 is the PAT's
        const int lastPcrPacket = (packets - 1) / 50 * 50;
        const int firstPesPacket = 25;
        const int lastPesPacket = (packets - 26) / 50 * 50 + 25;
        EXPECT_EQ(span.pcrPid, 0x101u) << c.name;
        EXPECT_EQ(span.firstPcr, (c.pcrStart + uint64_t{900} * firstPcrPacket) % kWrap) << c.name;
        EXPECT_EQ(span.lastPcr, (c.pcrStart + uint64_t{900} * lastPcrPacket) % kWrap) << c.name;
        EXPECT_EQ(span.earliestPts, (c.pcrStart + uint64_t{900} * firstPesPacket + 45000) % kWrap) << c.name;
        EXPECT_EQ(span.latestPts, (c.pcrStart + uint64_t{900} * lastPesPacket + 45000) % kWrap) << c.name;
        // A second scan notes the same clock again.
        EXPECT_EQ(s.kelvane->ScanFile(), S_OK) << c.name;
        KelvaneRecordingSpan again{};
        ASSERT_EQ(s.kelvane4->GetRecordingSpan(&again), S_OK) << c.name;
        EXPECT_EQ(again.lastPcr, span.lastPcr) << c.name;
        EXPECT_EQ(again.earliestPts, span.earliestPts) << c.name;
    }
}

TEST(RecordingSpan, NothingBeforeAScanAndNoClockWithoutStamps) {
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x1FFF, {{0x06, 0x102, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
    ts.Null(1200);
    TempTsFile file(ts.bytes());
    LibraryHost host;
    IKelvane* kelvane = host.NewObject();
    ASSERT_NE(kelvane, nullptr);
    IKelvane4* kelvane4 = Query4(kelvane);
    ASSERT_NE(kelvane4, nullptr);
    KelvaneRecordingSpan span{};
    EXPECT_EQ(kelvane4->GetRecordingSpan(nullptr), E_POINTER);
    EXPECT_EQ(kelvane4->GetRecordingSpan(&span), E_NOT_SCANNED);
    ASSERT_EQ(kelvane->OpenFile(file.widePath().c_str()), S_OK);
    EXPECT_EQ(kelvane4->GetRecordingSpan(&span), E_NOT_SCANNED);
    ASSERT_EQ(kelvane->ScanFile(), S_OK);
    ASSERT_EQ(kelvane4->GetRecordingSpan(&span), S_OK);
    EXPECT_EQ(span.pcrFound, 0u);
    EXPECT_EQ(span.ptsFound, 0u);
    EXPECT_EQ(span.pcrPid, 0x1FFFu);
    kelvane4->Release();
    kelvane->Release();
}

// stream_type 6 streams named AC-3 or E-AC-3 by their descriptors (EN 300
// 468 annex D), beside streams whose stream_type stands as it is.
TEST(DescribedStreamType, AudioDescriptorsNameTheFormat) {
    struct Case {
        const char* name;
        uint8_t streamType;
        Bytes descriptors;
        int32_t described;
    };
    const Bytes eac3 = Descriptor(0x7A, Bytes{0x00});
    Bytes both = eac3;
    const Bytes ac3 = Ac3Descriptor();
    both.insert(both.end(), ac3.begin(), ac3.end());
    const std::vector<Case> cases = {
        {"private data with E-AC-3", 0x06, eac3, 0x87},          {"private data with AC-3", 0x06, ac3, 0x81},
        {"private data with E-AC-3 and AC-3", 0x06, both, 0x81}, {"private data alone", 0x06, {}, 0x06},
        {"MPEG-2 audio with E-AC-3", 0x04, eac3, 0x04},          {"H.264 video", 0x1B, {}, 0x1B},
    };
    std::vector<PmtStream> streams;
    for (size_t i = 0; i < cases.size(); ++i) {
        streams.push_back({cases[i].streamType, static_cast<uint16_t>(0x110 + i), cases[i].descriptors});
    }
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Section(0x100, PmtSection(1, 0x110, streams));
    ts.Null(1200);
    TempTsFile file(ts.bytes());
    Scanned s(file.widePath());
    ASSERT_NE(s.kelvane4, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        int32_t described = -1;
        EXPECT_EQ(s.kelvane4->GetDescribedStreamType(0, static_cast<int32_t>(i), &described), S_OK) << cases[i].name;
        EXPECT_EQ(described, cases[i].described) << cases[i].name;
    }
    int32_t described = -1;
    EXPECT_EQ(s.kelvane4->GetDescribedStreamType(0, static_cast<int32_t>(cases.size()), &described), E_INVALIDARG);
    EXPECT_EQ(s.kelvane4->GetDescribedStreamType(1, 0, &described), E_INVALIDARG);
    EXPECT_EQ(s.kelvane4->GetDescribedStreamType(0, 0, nullptr), E_POINTER);
    EXPECT_EQ(described, -1);
}

}  // namespace
}  // namespace kelvane::test
