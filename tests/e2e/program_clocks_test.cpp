// The clocks of a recording through IKelvane2: the timeline belongs to each
// program's video, audio and PCR; subtitle and teletext streams stamped by
// another clock are timed by the PCR at their arrival; recordings without
// video fold joined copies like those with it; and on every fixture the
// origin is the start_time that ffprobe reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/library_host.h"
#include "support/ts_writer.h"
#include "teletext/teletext_units.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

constexpr uint64_t kWrap = uint64_t{1} << 33;
constexpr int64_t kTick = 3600;        // the muxer writes every 40 ms
constexpr int64_t kVideoLead = 45000;  // video PTS 0.5 s after the PCR at its arrival
constexpr int64_t kAudioLead = 18000;  // audio 0.2 s
constexpr int64_t kPageLead = 27000;   // subtitles and teletext 0.3 s
constexpr int64_t kTenHours = int64_t{36000} * 90000;
constexpr int kDvbTicks[] = {25, 75};  // DVB pages 1 s and 3 s into the recording
constexpr int kTeletextTick = 50;      // a teletext page at 2 s, ended at 2.4 s
constexpr int kTeletextEndTick = 60;
constexpr int kTicks = 200;  // 8 s

uint64_t Wrapped(int64_t value) { return static_cast<uint64_t>(value) & (kWrap - 1); }

// One program of a recording as the muxer writes it; its PIDs are base
// (video), base + 1 (audio), base + 2 (DVB subtitles), base + 3 (teletext).
struct Plan {
    uint16_t base;
    int64_t clock;  // the PCR at the first tick
    bool video = true;
    bool audio = true;
    bool pcr = true;         // PCR on the video PID, or on base + 4 without video
    bool listVideo = false;  // the PMT lists the video even where none is sent
    int64_t dvbOffset = 0;   // added to the DVB PTS: 0 on the program's clock
    int64_t teletextOffset = 0;
    bool teletext = true;

    uint16_t VideoPid() const { return base; }
    uint16_t AudioPid() const { return static_cast<uint16_t>(base + 1); }
    uint16_t DvbPid() const { return static_cast<uint16_t>(base + 2); }
    uint16_t TeletextPid() const { return static_cast<uint16_t>(base + 3); }
    uint16_t PcrPid() const { return video || listVideo ? base : static_cast<uint16_t>(base + 4); }
    uint16_t PmtPid() const { return static_cast<uint16_t>(0x1000 + base); }
    // The earliest PTS of the video and audio; without them, of the
    // subtitles on the program's clock; else the first PCR.
    int64_t Start() const {
        if (audio) return clock + kAudioLead;
        if (video) return clock + kVideoLead;
        if (dvbOffset == 0) return clock + kDvbTicks[0] * kTick + kPageLead;
        if (teletext && teletextOffset == 0) return clock + kTeletextTick * kTick + kPageLead;
        return clock;
    }
};

Bytes DvbPage() {
    return {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x02, 0x05, 0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
}

void WritePsi(TsWriter& ts, const std::vector<Plan>& plans) {
    std::vector<PatProgram> pat;
    for (size_t p = 0; p < plans.size(); ++p) pat.push_back({static_cast<uint16_t>(p + 1), plans[p].PmtPid()});
    ts.Section(0x0000, PatSection(1, pat));
    for (size_t p = 0; p < plans.size(); ++p) {
        const Plan& plan = plans[p];
        std::vector<PmtStream> streams;
        if (plan.video || plan.listVideo) streams.push_back({0x02, plan.VideoPid(), {}});
        if (plan.audio) streams.push_back({0x03, plan.AudioPid(), {}});
        streams.push_back({0x06, plan.DvbPid(), SubtitlingDescriptor({{"eng", 0x10, 1, 1}})});
        if (plan.teletext) streams.push_back({0x06, plan.TeletextPid(), TeletextDescriptor({{"eng", 2, 0, 0x88}})});
        ts.Section(plan.PmtPid(), PmtSection(static_cast<uint16_t>(p + 1), plan.PcrPid(), streams));
    }
}

Bytes TeletextHeader(bool subtitlePage) {
    Header header;
    header.magazine = 0;
    header.page = subtitlePage ? 0x88 : 0xFF;
    header.subtitle = subtitlePage;
    PesData data;
    data.Add(HeaderPacket(header));
    if (subtitlePage) data.Add(RowPacket(0, 22, Boxed("Ten hours")));
    return data.bytes;
}

// kTicks ticks of every program, the subtitles muxed ahead of their PTS by
// kPageLead, and null packets after them so that the scan reads a whole chunk.
Bytes Recording(const std::vector<Plan>& plans) {
    TsWriter ts;
    const Bytes frame(300, 0x00);
    for (int k = 0; k < kTicks; ++k) {
        if (k % 12 == 0) WritePsi(ts, plans);
        for (const Plan& plan : plans) {
            const int64_t at = plan.clock + k * kTick;  // the PCR at this tick
            if (plan.pcr) {
                PacketOptions options;
                options.pcr = Wrapped(at);
                ts.AdaptationOnlyPacket(plan.PcrPid(), options);
            }
            if (plan.video) ts.Pes(plan.VideoPid(), PesPacket(0xE0, frame, Wrapped(at + kVideoLead)));
            if (plan.audio) ts.Pes(plan.AudioPid(), PesPacket(0xC0, frame, Wrapped(at + kAudioLead)));
            for (int page : kDvbTicks) {
                if (k == page)
                    ts.Pes(plan.DvbPid(), PesPacket(0xBD, DvbPage(), Wrapped(at + kPageLead + plan.dvbOffset)));
            }
            if (plan.teletext && (k == kTeletextTick || k == kTeletextEndTick)) {
                ts.Pes(plan.TeletextPid(), PesPacket(0xBD, TeletextHeader(k == kTeletextTick),
                                                     Wrapped(at + kPageLead + plan.teletextOffset)));
            }
        }
    }
    for (int i = 0; i < 1100; ++i) ts.Null();
    return ts.bytes();
}

// Where a page sent at tick k must lie on its program's timeline: its PTS on
// the program's clock, else the PCR at its arrival.
int64_t PageTime(const Plan& plan, int k, int64_t offset) {
    const int64_t arrival = plan.clock + k * kTick - plan.Start();
    return offset == 0 ? arrival + kPageLead : arrival;
}

struct Page {
    uint32_t pid;
    int64_t timelineTime;
};

class ProgramClocks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.Loaded()); }

    // Opens and scans the recording, registers every program's DVB stream
    // and teletext page 888 and reads every page.
    void Read(const Bytes& bytes, const std::vector<Plan>& plans) {
        pages.clear();
        timelines.assign(plans.size(), KelvaneProgramTimeline{});
        const TempTsFile file(bytes);
        IKelvane* kelvane = host_.NewObject();
        ASSERT_NE(kelvane, nullptr);
        void* out = nullptr;
        ASSERT_EQ(kelvane->QueryInterface(IID_IKelvane2, &out), S_OK);
        auto* kelvane2 = static_cast<IKelvane2*>(out);
        ASSERT_EQ(kelvane2->OpenFile(file.widePath().c_str()), S_OK);
        const HRESULT scan = kelvane2->ScanFile();
        ASSERT_TRUE(scan == S_OK || scan == E_SCAN_INCOMPLETE) << std::hex << scan;
        for (const Plan& plan : plans) {
            EXPECT_EQ(kelvane2->AddSubtitleStream(plan.DvbPid(), 0, 0), S_OK);
            if (plan.teletext) {
                EXPECT_EQ(kelvane2->AddTeletextPage(plan.TeletextPid(), 8, 0x88), S_OK);
            }
        }
        for (;;) {
            const NextSubtitle next = ReadNextSubtitle(kelvane2);
            if (next.result == E_TIME_BUDGET_EXCEEDED) continue;
            if (FAILED(next.result)) break;
            KelvanePageInfo info{};
            EXPECT_EQ(kelvane2->GetPageInfo(&info), S_OK);
            pages.push_back({next.pid, info.timelineTime});
        }
        for (size_t p = 0; p < plans.size(); ++p) {
            EXPECT_EQ(kelvane2->GetProgramTimeline(static_cast<int32_t>(p), &timelines[p]), S_OK);
        }
        EXPECT_EQ(kelvane2->Release(), 1u);
        EXPECT_EQ(kelvane->Release(), 0u);
    }

    // The pages of pid, in order.
    std::vector<int64_t> TimesOf(uint16_t pid) const {
        std::vector<int64_t> times;
        for (const Page& page : pages) {
            if (page.pid == pid) times.push_back(page.timelineTime);
        }
        return times;
    }

    // Every program's origin at its start, its DVB pages and its teletext
    // page where the plan puts them.
    void ExpectOnTime(const std::vector<Plan>& plans) {
        for (size_t p = 0; p < plans.size(); ++p) {
            const Plan& plan = plans[p];
            SCOPED_TRACE("program " + std::to_string(p));
            EXPECT_EQ(timelines[p].originFound, 1u);
            EXPECT_EQ(timelines[p].originPts, Wrapped(plan.Start()));
            std::vector<int64_t> dvb;
            for (int k : kDvbTicks) dvb.push_back(PageTime(plan, k, plan.dvbOffset));
            EXPECT_EQ(TimesOf(plan.DvbPid()), dvb);
            if (plan.teletext) {
                // The page at its header, and its end at the stream's last PES
                // at the end of the file.
                const std::vector<int64_t> teletext = {PageTime(plan, kTeletextTick, plan.teletextOffset),
                                                       PageTime(plan, kTeletextEndTick, plan.teletextOffset)};
                EXPECT_EQ(TimesOf(plan.TeletextPid()), teletext);
            }
        }
    }

    std::vector<Page> pages;
    std::vector<KelvaneProgramTimeline> timelines;

private:
    LibraryHost host_;
};

TEST_F(ProgramClocks, SubtitlesOnAnotherClockAreTimedByTheirArrival) {
    struct Case {
        const char* name;
        Plan plan;
    };
    auto plan = [](int64_t clock, int64_t dvb, int64_t teletext, bool video = true, bool audio = true) {
        Plan p{0x100, clock};
        p.dvbOffset = dvb;
        p.teletextOffset = teletext;
        p.video = video;
        p.audio = audio;
        return p;
    };
    const Case cases[] = {
        {"teletext 10 h ahead of the video", plan(900000, 0, kTenHours)},
        {"DVB subtitles 10 h behind", plan(900000, -kTenHours, 0)},
        {"both 10 h away, across the 33-bit wrap", plan(int64_t{kWrap} - 90000, kTenHours, -kTenHours)},
        {"video only, teletext 10 h ahead", plan(900000, 0, kTenHours, true, false)},
        {"no video or audio, the PCR only: subtitles on its clock give the zero", plan(900000, 0, 0, false, false)},
        {"no video or audio, teletext 10 h ahead", plan(900000, 0, kTenHours, false, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(Recording({c.plan}), {c.plan});
        ExpectOnTime({c.plan});
        // IKelvane's time 0 is the program's start on the timeline.
        if (c.plan.audio || c.plan.video) {
            EXPECT_EQ(timelines[0].programStartFound, 1u);
            EXPECT_EQ(timelines[0].programStart, 0);
        }
    }
}

// A program without video or audio whose subtitles are all on another
// clock: the zero is its first PCR.
TEST_F(ProgramClocks, WithoutVideoOrAudioThePcrGivesTheZero) {
    Plan plan{0x100, 900000};
    plan.video = plan.audio = false;
    plan.dvbOffset = kTenHours;
    plan.teletextOffset = -kTenHours;
    Read(Recording({plan}), {plan});
    ExpectOnTime({plan});
}

TEST_F(ProgramClocks, EveryProgramStartsAtItsOwnVideoAndAudio) {
    std::vector<Plan> plans(4, Plan{0x100, 0});
    plans[0] = Plan{0x100, 900000};
    plans[1] = Plan{0x200, 900000 + 2222 * 90000};
    plans[1].teletextOffset = kTenHours;
    plans[2] = Plan{0x300, int64_t{kWrap} - 45000};
    plans[2].dvbOffset = -kTenHours;
    plans[2].video = false;
    plans[3] = Plan{0x400, 19582 * 90000};
    plans[3].teletextOffset = 45051 * int64_t{90000};
    plans[3].audio = false;
    Read(Recording(plans), plans);
    ExpectOnTime(plans);
    for (size_t p = 0; p < plans.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(timelines[p].programStartFound, 1u);
        EXPECT_EQ(timelines[p].programStart, 0);
    }
}

// Two copies of a capture joined as `cat` joins them: the subtitles of the
// second copy come before its audio or PCR, and must still follow the
// first copy's.
TEST_F(ProgramClocks, JoinedCopiesWithoutVideoGoOnFromTheFirst) {
    struct Case {
        const char* name;
        bool audio;
        bool pcr;
    };
    const Case cases[] = {
        {"subtitles and audio, the PCR on the video PID that was not kept", true, false},
        {"subtitles and audio with a PCR", true, true},
        {"subtitles and a PCR", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan{0x100, 900000};
        plan.video = false;
        plan.listVideo = true;
        plan.audio = c.audio;
        plan.pcr = c.pcr;
        plan.teletext = false;
        // The pages first, at the copy's start.
        Bytes copy;
        {
            TsWriter ts;
            WritePsi(ts, {plan});
            ts.Pes(plan.DvbPid(), PesPacket(0xBD, DvbPage(), Wrapped(plan.clock + kPageLead)));
            const Bytes rest = Recording({plan});
            copy = ts.bytes();
            copy.insert(copy.end(), rest.begin(), rest.end());
        }
        Bytes joined = copy;
        joined.insert(joined.end(), copy.begin(), copy.end());
        Read(joined, {plan});
        const std::vector<int64_t> times = TimesOf(plan.DvbPid());
        ASSERT_EQ(times.size(), 6u);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]) << i;
        // The second copy's first page comes before its clock shows the
        // join: it is timed by its arrival, at the first copy's end; the
        // others keep the spacing of the first copy's.
        const int64_t copyEnd = (kTicks - 1) * kTick;
        EXPECT_GE(times[3] - times[0], copyEnd - kPageLead - kTick) << times[3];
        EXPECT_LE(times[3] - times[0], copyEnd + kTick) << times[3];
        EXPECT_EQ(times[5] - times[4], times[2] - times[1]);
        EXPECT_GE(times[4] - times[3], times[1] - times[0] - kPageLead);
        EXPECT_LE(times[4] - times[3], times[1] - times[0] + kPageLead + kTick);
    }
}

// On the fixtures, from independent muxers, the origin is what ffprobe 5.1
// reports as the file's start_time (the 208-byte file, which ffprobe reads
// as a program stream, has the streams of the 204-byte one).
TEST(FixtureOrigins, TheOriginIsFfprobesStartTime) {
    struct Case {
        const char* file;
        const char* start;  // ffprobe's start_time
        uint64_t originPts;
    };
    const Case cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", "1.400000", 126000},   {"mpeg2_ac3desc_2subs.ts", "1.434667", 129120},
        {"mpeg2_latm_dvbsub_192.ts", "1.418667", 127680}, {"mpeg2_latm_dvbsub_204.ts", "1.418667", 127680},
        {"mpeg2_latm_dvbsub_208.ts", "1.418667", 127680}, {"ocr/text_eng.ts", "1.400000", 126000},
        {"ocr/text_fra.ts", "1.400000", 126000},          {"teletext/ttx_eng_888.ts", "2.000000", 180000},
        {"teletext/ttx_fra_888.ts", "2.000000", 180000},
    };
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " start_time " + c.start);
        IKelvane* kelvane = host.NewObject();
        ASSERT_NE(kelvane, nullptr);
        void* out = nullptr;
        ASSERT_EQ(kelvane->QueryInterface(IID_IKelvane2, &out), S_OK);
        auto* kelvane2 = static_cast<IKelvane2*>(out);
        const std::string path = std::string(KELVANE_TEST_DATA_DIR) + "/" + c.file;
        ASSERT_EQ(kelvane2->OpenFile(std::wstring(path.begin(), path.end()).c_str()), S_OK);
        const HRESULT scan = kelvane2->ScanFile();
        EXPECT_TRUE(scan == S_OK || scan == E_SCAN_INCOMPLETE) << std::hex << scan;
        KelvaneProgramTimeline timeline{};
        EXPECT_EQ(kelvane2->GetProgramTimeline(0, &timeline), S_OK);
        EXPECT_EQ(timeline.originFound, 1u);
        EXPECT_EQ(timeline.originPts, c.originPts);
        EXPECT_EQ(kelvane2->Release(), 1u);
        EXPECT_EQ(kelvane->Release(), 0u);
    }
}

}  // namespace
}  // namespace kelvane::test
