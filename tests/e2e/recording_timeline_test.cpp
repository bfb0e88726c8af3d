// The recording's timeline through IKelvane2, on recordings built with the
// test writer the way real captures go wrong: the PSI after the first PES
// headers, the first PMT in a chunk the scan skips, the 33-bit wrap, a
// recording joined to itself, a gap of a minute, a signalled splice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "e2e/library_host.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

constexpr uint16_t kPmtPid = 0x1000;
constexpr uint16_t kVideoPid = 0x100;
constexpr uint16_t kAudioPid = 0x101;
constexpr uint16_t kSubtitlePid = 0x103;
constexpr uint64_t kWrap = uint64_t{1} << 33;
constexpr int64_t kFrame = 3600;       // 25 frames a second
constexpr int64_t kAudioFrame = 2160;  // 24 ms
constexpr int64_t kAudioLead = 1800;   // audio starts 20 ms before video: the earliest PTS
constexpr int64_t kFirstPage = 9000;   // pages 100 ms after the video's start, then every 2 s
constexpr int64_t kPageStep = 180000;

// A page of the composition page 1 without regions, and the end of the set.
Bytes PageData() {
    return {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x02, 0x05, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
}

// One stretch of a recording as a muxer writes it: video frames, audio
// frames and pages, each written ahead of its PTS by its lead, in the order
// of those mux times.
struct Stretch {
    uint64_t start;  // video's first PTS, before the 33-bit wrap
    int64_t seconds;
    bool signalled = false;  // a PCR discontinuity_indicator at its start
};

struct Layout {
    std::vector<Stretch> stretches;
    int64_t psiFromByte = 0;       // no PAT or PMT before this file offset
    int64_t psiFromTicks = 0;      // nor before this mux time into the first stretch
    int64_t subtitleLead = 27000;  // pages muxed this far ahead of their PTS
};

struct Item {
    int64_t muxTime;
    std::function<void(TsWriter&)> write;
};

class Recording {
public:
    explicit Recording(const Layout& layout) : layout_(layout) {}

    Bytes Build() {
        for (size_t s = 0; s < layout_.stretches.size(); ++s) WriteStretch(layout_.stretches[s], s == 0);
        return ts_.bytes();
    }

private:
    void Psi() {
        if (static_cast<int64_t>(ts_.bytes().size()) < layout_.psiFromByte) return;
        ts_.Section(0x0000, PatSection(1, {{1, kPmtPid}}));
        ts_.Section(kPmtPid, PmtSection(1, kVideoPid,
                                        {{0x02, kVideoPid, {}},
                                         {0x03, kAudioPid, {}},
                                         {0x06, kSubtitlePid, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
    }

    void WriteStretch(const Stretch& stretch, bool first) {
        const int64_t s = static_cast<int64_t>(stretch.start);
        const int64_t end = s + stretch.seconds * 90000;
        std::vector<Item> items;
        const Bytes frame(6000, 0x00);
        for (int64_t pts = s; pts < end; pts += kFrame) {
            items.push_back({pts - 45000, [this, pts, frame](TsWriter& ts) {
                                 ts.Pes(kVideoPid, PesPacket(0xE0, frame, Wrapped(pts)));
                             }});
        }
        const Bytes audio(200, 0x00);
        for (int64_t pts = s - kAudioLead; pts < end; pts += kAudioFrame) {
            items.push_back(
                {pts - 18000, [pts, audio](TsWriter& ts) { ts.Pes(kAudioPid, PesPacket(0xC0, audio, Wrapped(pts))); }});
        }
        for (int64_t pts = s + kFirstPage; pts < end; pts += kPageStep) {
            items.push_back({pts - layout_.subtitleLead,
                             [pts](TsWriter& ts) { ts.Pes(kSubtitlePid, PesPacket(0xBD, PageData(), Wrapped(pts))); }});
        }
        const int64_t psiFrom = first ? s - 45000 + layout_.psiFromTicks : s - 45000;
        for (int64_t t = psiFrom; t < end; t += 45000) {
            items.push_back({t, [this](TsWriter&) { Psi(); }});
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.muxTime < b.muxTime; });
        if (stretch.signalled) {
            PacketOptions options;
            options.discontinuity = true;
            options.pcr = Wrapped(s - 45000);
            ts_.AdaptationOnlyPacket(kVideoPid, options);
        }
        for (const Item& item : items) item.write(ts_);
    }

    static uint64_t Wrapped(int64_t pts) { return static_cast<uint64_t>(pts) & (kWrap - 1); }

    Layout layout_;
    TsWriter ts_;
};

// The timeline times the pages must get: each stretch carries on one video
// frame after the latest frame of the one before, from the earliest PTS of
// the first (the audio's).
std::vector<int64_t> ExpectedPageTimes(const Layout& layout) {
    std::vector<int64_t> times;
    int64_t stretchAt = kAudioLead;  // timeline time of a stretch's first video frame
    for (const Stretch& stretch : layout.stretches) {
        const int64_t frames = (stretch.seconds * 90000 + kFrame - 1) / kFrame;
        for (int64_t page = kFirstPage; page < stretch.seconds * 90000; page += kPageStep) {
            times.push_back(stretchAt + page);
        }
        stretchAt += frames * kFrame;
    }
    return times;
}

struct Delivered {
    int64_t timelineTime;
    uint64_t pts;
};

class RecordingTimeline : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Loaded()); }

    // Scans the recording, registers its subtitles and reads every page
    // through IKelvane2; the program's timeline goes to *timeline.
    std::vector<Delivered> Extract(const Bytes& bytes, KelvaneProgramTimeline* timeline) {
        std::vector<Delivered> pages;
        const TempTsFile file(bytes);
        IKelvane* kelvane = host.NewObject();
        EXPECT_NE(kelvane, nullptr);
        if (kelvane == nullptr) return pages;
        void* out = nullptr;
        EXPECT_EQ(kelvane->QueryInterface(IID_IKelvane2, &out), S_OK);
        auto* kelvane2 = static_cast<IKelvane2*>(out);
        EXPECT_EQ(static_cast<void*>(kelvane2), static_cast<void*>(kelvane));
        EXPECT_EQ(kelvane2->OpenFile(file.widePath().c_str()), S_OK);
        const HRESULT scan = kelvane2->ScanFile();
        EXPECT_TRUE(scan == S_OK || scan == E_SCAN_INCOMPLETE) << std::hex << scan;
        EXPECT_EQ(kelvane2->AddSubtitleStream(kSubtitlePid, 0, 0), S_OK);
        for (;;) {
            const NextSubtitle next = ReadNextSubtitle(kelvane2);
            if (next.result == E_TIME_BUDGET_EXCEEDED) continue;
            if (FAILED(next.result)) break;
            KelvanePageInfo info{};
            EXPECT_EQ(kelvane2->GetPageInfo(&info), S_OK);
            EXPECT_EQ(info.ptsPresent, 1u);
            pages.push_back({info.timelineTime, info.pts});
        }
        EXPECT_EQ(kelvane2->GetProgramTimeline(0, timeline), S_OK);
        EXPECT_EQ(kelvane2->Release(), 1u);
        EXPECT_EQ(kelvane->Release(), 0u);
        return pages;
    }

    LibraryHost host;
};

TEST_F(RecordingTimeline, PagesKeepTheirPlaceWhereverThePsiAndTheSplicesFall) {
    const uint64_t start = 900000;
    struct Case {
        const char* name;
        Layout layout;
    };
    const Case cases[] = {
        {"one stretch", {{{start, 7}}}},
        {"PSI after the first PES headers, a page muxed before the video", {{{start, 7}}, 0, 60000, 150000}},
        {"first PMT in the chunk that the scan skips", {{{start, 7}}, 190000}},
        {"33-bit wrap", {{{kWrap - 3 * 90000, 7}}}},
        {"recording joined to itself", {{{start, 5}, {start, 5}}}},
        {"forward jump of 60 s", {{{start, 5}, {start + 65 * 90000, 5}}}},
        {"splice of 4 s signalled by the PCR", {{{start, 5}, {start + 9 * 90000, 5, true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording recording(c.layout);
        KelvaneProgramTimeline timeline{};
        const std::vector<Delivered> pages = Extract(recording.Build(), &timeline);
        const std::vector<int64_t> expected = ExpectedPageTimes(c.layout);
        ASSERT_EQ(pages.size(), expected.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].timelineTime, expected[i]) << "page " << i;
            EXPECT_LT(pages[i].pts, kWrap) << "page " << i;
        }
        EXPECT_EQ(timeline.originFound, 1u);
        EXPECT_EQ(timeline.originPts, (c.layout.stretches[0].start - kAudioLead) & (kWrap - 1));
    }
}

}  // namespace
}  // namespace kelvane::test
