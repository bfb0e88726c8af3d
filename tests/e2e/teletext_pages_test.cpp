// Teletext subtitle pages through IKelvane2, as a host reads them: the
// fixture streams against their .srt, the refusals of the teletext slots,
// and a recording that carries DVB subtitles and a Polish teletext page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/c_host.h"
#include "e2e/library_host.h"
#include "support/catalogue_walk.h"
#include "support/srt_file.h"
#include "support/ts_writer.h"
#include "teletext/teletext_units.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

IKelvane2* Query(IKelvane* kelvane) {
    void* out = nullptr;
    return kelvane->QueryInterface(IID_IKelvane2, &out) == S_OK ? static_cast<IKelvane2*>(out) : nullptr;
}

// One result of GetNextSubtitle as the host sees it.
struct Delivered {
    HRESULT result;
    uint32_t pid;
    int32_t timeMs;
    uint32_t cleared;
    bool bitmap;
    bool teletext;  // GetTeletextPage answered
    KelvaneTeletextPage page;
    KelvanePageInfo info;
    std::string text;  // rows joined by line feeds
    std::vector<int32_t> rowNumbers;
    std::vector<int32_t> colours;
};

// Every page up to the end of the file, or the first limit pages
// (time-outs passed over).
std::vector<Delivered> ReadAll(IKelvane2* kelvane2, size_t limit = 100000) {
    IKelvane* kelvane = kelvane2;
    std::vector<Delivered> pages;
    for (int calls = 0; calls < 10000 && pages.size() < limit; ++calls) {
        NextSubtitle marks;
        marks.width = -1;
        marks.height = -1;
        marks.progress = -1;
        const NextSubtitle next = ReadNextSubtitle(kelvane, marks);
        Delivered d{};
        d.result = next.result;
        d.pid = next.pid;
        d.timeMs = next.timeMs;
        d.cleared = next.pageCleared;
        if (d.result == E_TIME_BUDGET_EXCEEDED) continue;
        if (FAILED(d.result)) break;
        d.bitmap = next.bitmap != nullptr && next.width > 0 && next.height > 0;
        d.teletext = kelvane2->GetTeletextPage(&d.page) == S_OK;
        EXPECT_EQ(kelvane2->GetPageInfo(&d.info), S_OK);
        // A teletext page has no bitmap to bound.
        void* three = nullptr;
        if (kelvane->QueryInterface(IID_IKelvane3, &three) == S_OK) {
            KelvanePixelBox box{};
            EXPECT_EQ(static_cast<IKelvane3*>(three)->GetVisibleBox(&box), d.teletext ? E_FAIL : S_OK);
            static_cast<IKelvane3*>(three)->Release();
        } else {
            ADD_FAILURE() << "no IKelvane3";
        }
        for (int32_t r = 0; d.teletext && r < d.page.rowCount; ++r) {
            KelvaneTeletextRow row{};
            uint8_t text[KELVANE_TELETEXT_ROW_TEXT_CAPACITY];
            EXPECT_EQ(kelvane2->GetTeletextRow(r, &row, text, sizeof text), S_OK);
            if (r > 0) d.text += '\n';
            d.text.append(reinterpret_cast<const char*>(text), row.textLength);
            d.rowNumbers.push_back(row.rowNumber);
            d.colours.push_back(row.colour);
        }
        pages.push_back(d);
    }
    return pages;
}

using Cue = SrtFileCue;

// The PID, magazine and page of the first teletext subtitle entry.
bool FindSubtitlePage(IKelvane* kelvane, uint16_t& pid, TeletextEntry& found) {
    bool seen = false;
    ForEachListedStream(WalkCatalogue(kelvane), [&](const WalkedStream& stream) {
        for (const IndexedAnswer<TeletextEntry>& entry : stream.teletext) {
            if (seen || !entry.inside || entry.result != S_OK || entry.record.teletextType != 2) continue;
            pid = stream.details.record.pid;
            found = entry.record;
            seen = true;
        }
    });
    return seen;
}

class TeletextFixture : public ::testing::TestWithParam<const char*> {};

// A PES packet of these streams every second or two: one PES is 1000 ms at
// most. The times come out exact, as the page headers carry them.
TEST_P(TeletextFixture, EveryCueOfPage888ExactAndOnTime) {
    const std::string base = std::string(KELVANE_FIXTURES_DIR) + "/teletext/" + GetParam();
    const std::vector<Cue> truth = ReadSrtFile(base + ".srt");
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    IKelvane* kelvane = host.NewObject();
    ASSERT_NE(kelvane, nullptr);
    const std::wstring path(base.begin(), base.end());
    ASSERT_EQ(kelvane->OpenFile((path + L".ts").c_str()), S_OK);
    ASSERT_EQ(kelvane->ScanFile(), S_OK);
    uint16_t pid = 0;
    TeletextEntry entry{};
    ASSERT_TRUE(FindSubtitlePage(kelvane, pid, entry));
    EXPECT_EQ(pid, 0x101);
    IKelvane2* kelvane2 = Query(kelvane);
    ASSERT_NE(kelvane2, nullptr);
    ASSERT_EQ(kelvane2->AddTeletextPage(pid, entry.magazineNumber, entry.pageNumber), S_OK);

    const std::vector<Delivered> pages = ReadAll(kelvane2);
    std::vector<Cue> cues;
    for (size_t i = 0; i < pages.size(); ++i) {
        const Delivered& d = pages[i];
        ASSERT_TRUE(d.teletext);
        EXPECT_EQ(d.result, S_OK);
        EXPECT_EQ(d.pid, 0x101u);
        EXPECT_FALSE(d.bitmap);
        EXPECT_EQ(d.page.magazine, 8);
        EXPECT_EQ(d.page.pageNumber, 0x88);
        EXPECT_EQ(d.cleared, d.page.rowCount == 0 ? 1u : 0u);
        EXPECT_EQ(d.info.ptsPresent, 1u);
        EXPECT_EQ(d.info.timelineTime / 90, d.timeMs);  // the stream's first PTS is the recording's start
        EXPECT_EQ(d.info.regionCount, 0);
        for (size_t r = 0; r < d.rowNumbers.size(); ++r) {
            EXPECT_TRUE(d.rowNumbers[r] == 21 || d.rowNumbers[r] == 23);
            EXPECT_EQ(d.colours[r], 7);
        }
        if (d.page.rowCount == 0) continue;
        const int64_t end = i + 1 < pages.size() ? pages[i + 1].timeMs : -1;
        cues.push_back({d.timeMs, end, d.text});
    }
    ASSERT_EQ(cues.size(), truth.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(cues[i].text, truth[i].text) << "cue " << i + 1;
        EXPECT_LE(std::llabs(cues[i].startMs - truth[i].startMs), 1000) << "cue " << i + 1;
        EXPECT_LE(std::llabs(cues[i].endMs - truth[i].endMs), 1000) << "cue " << i + 1;
    }
    // A rewind delivers the first page again.
    ASSERT_EQ(kelvane->Rewind(), S_OK);
    KelvaneTeletextPage page{};
    EXPECT_EQ(kelvane2->GetTeletextPage(&page), E_FAIL);
    const std::vector<Delivered> again = ReadAll(kelvane2);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front().text, truth.front().text);
    EXPECT_EQ(again.size(), pages.size());
    kelvane2->Release();
    EXPECT_EQ(kelvane->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Streams, TeletextFixture, ::testing::Values("ttx_eng_888", "ttx_fra_888"));

constexpr uint16_t kPmtPid = 0x1000;
constexpr uint16_t kDvbPid = 0x102;
constexpr uint16_t kTeletextPid = 0x103;

// PSI with a DVB subtitle stream and a teletext stream whose subtitle page
// 150 is Polish; a Polish teletext page at 1 s, ended at 2 s, and a DVB
// page at 1.5 s between them.
Bytes MixedRecording() {
    TsWriter ts;
    ts.Section(0x0000, PatSection(1, {{1, kPmtPid}}));
    ts.Section(kPmtPid, PmtSection(1, kDvbPid,
                                   {{0x06, kDvbPid, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})},
                                    {0x06, kTeletextPid, TeletextDescriptor({{"pol", 2, 1, 0x50}})}}));
    Header polish;
    polish.magazine = 1;
    polish.page = 0x50;
    Header filler;
    filler.magazine = 1;
    filler.page = 0xFF;
    filler.subtitle = false;
    const PesData page = PesData()
                             .Add(HeaderPacket(polish))
                             .Add(RowPacket(1, 22,
                                            Boxed("\x5Cwiat \x07"
                                                  "b\x5D")));
    ts.Pes(kTeletextPid, PesPacket(0xBD, page.bytes, 90000));
    const Bytes dvb = {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x02, 0x05,
                       0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
    ts.Pes(kDvbPid, PesPacket(0xBD, dvb, 135000));
    ts.Pes(kTeletextPid, PesPacket(0xBD, PesData().Add(HeaderPacket(filler)).bytes, 180000));
    // Null packets, so that the scan finds a whole first chunk of the file.
    for (int i = 0; i < 1100; ++i) ts.Packet(0x1FFF, Bytes(184, 0xFF));
    return ts.bytes();
}

// The mixed recording opened and scanned, its DVB stream registered.
class MixedPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.Loaded());
        kelvane = host_.NewObject();
        ASSERT_NE(kelvane, nullptr);
        ASSERT_EQ(kelvane->OpenFile(file_.widePath().c_str()), S_OK);
        ASSERT_EQ(kelvane->ScanFile(), S_OK);
        kelvane2 = Query(kelvane);
        ASSERT_NE(kelvane2, nullptr);
        ASSERT_EQ(kelvane->AddSubtitleStream(kDvbPid, 0, 0), S_OK);
    }
    void TearDown() override {
        if (kelvane2 != nullptr) kelvane2->Release();
        if (kelvane != nullptr) {
            EXPECT_EQ(kelvane->Release(), 0u);
        }
    }

    TempTsFile file_{MixedRecording()};
    LibraryHost host_;
    IKelvane* kelvane = nullptr;
    IKelvane2* kelvane2 = nullptr;
};

TEST_F(MixedPages, DeliveredInTurnWithDvbPagesOnOneTimeline) {
    ASSERT_EQ(kelvane2->AddTeletextPage(kTeletextPid, 1, 0x50), S_OK);

    const std::vector<Delivered> pages = ReadAll(kelvane2);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].pid, kDvbPid);
    EXPECT_TRUE(pages[0].bitmap);
    EXPECT_FALSE(pages[0].teletext);
    // Without video or audio each stream's page times count from its own
    // first page; the recording's timeline is the one both share.
    EXPECT_EQ(pages[0].timeMs, 0);
    EXPECT_EQ(pages[1].pid, kTeletextPid);
    ASSERT_TRUE(pages[1].teletext);
    EXPECT_EQ(pages[1].timeMs, 0);
    EXPECT_EQ(pages[0].info.timelineTime, 45000);
    EXPECT_EQ(pages[1].info.timelineTime, 0);  // the time of its header, ended after the DVB page
    EXPECT_EQ(pages[1].page.magazine, 1);
    EXPECT_EQ(pages[1].page.pageNumber, 0x50);
    EXPECT_EQ(pages[1].text, "\u015Awiat  b\u0141");
    EXPECT_EQ(pages[1].rowNumbers, std::vector<int32_t>{22});
    EXPECT_EQ(pages[1].colours, std::vector<int32_t>{7});
    // Still shown at the end of the file: it ends at the last PES of its
    // stream, the filling header at 2 s.
    EXPECT_EQ(pages[2].pid, kTeletextPid);
    ASSERT_TRUE(pages[2].teletext);
    EXPECT_EQ(pages[2].page.rowCount, 0);
    EXPECT_EQ(pages[2].cleared, 1u);
    EXPECT_EQ(pages[2].timeMs, 1000);
    EXPECT_EQ(pages[2].info.timelineTime, 90000);
}

TEST_F(MixedPages, RefusalsOfTheTeletextSlots) {
    struct Case {
        int32_t pid, magazine, page;
        HRESULT result;
    };
    const Case cases[] = {
        {-1, 1, 0x50, E_INVALIDARG},
        {0x1FFF, 1, 0x50, E_INVALIDARG},
        {kTeletextPid, 9, 0x50, E_INVALIDARG},
        {kTeletextPid, -1, 0x50, E_INVALIDARG},
        {kTeletextPid, 1, 0x100, E_INVALIDARG},
        {kDvbPid, 1, 0x50, E_INVALIDARG},  // a DVB stream's PID
        {kTeletextPid, 1, 0x50, S_OK},
        {kTeletextPid, 1, 0x50, S_OK},  // again: the same page
        {kTeletextPid, 8, 0x88, S_OK},  // magazine 8 as 8, the one of 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvane2->AddTeletextPage(c.pid, c.magazine, c.page), c.result)
            << c.pid << " " << c.magazine << " " << c.page;
    for (int32_t page = 2; page < 16; ++page) EXPECT_EQ(kelvane2->AddTeletextPage(kTeletextPid, 2, page), S_OK);
    EXPECT_EQ(kelvane2->AddTeletextPage(kTeletextPid, 3, 0), E_FAIL);  // the PID's 17th page

    KelvaneTeletextPage page{};
    KelvaneTeletextRow row{};
    uint8_t text[KELVANE_TELETEXT_ROW_TEXT_CAPACITY];
    EXPECT_EQ(kelvane2->GetTeletextPage(&page), E_FAIL);  // nothing delivered yet
    EXPECT_EQ(kelvane2->GetTeletextPage(nullptr), E_POINTER);
    EXPECT_EQ(kelvane2->GetTeletextRow(0, &row, text, sizeof text), E_FAIL);
    EXPECT_EQ(kelvane2->GetTeletextRow(0, nullptr, text, sizeof text), E_POINTER);

    const std::vector<Delivered> pages = ReadAll(kelvane2, 2);  // the DVB page, then the teletext page
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(kelvane2->GetTeletextPage(&page), S_OK);
    EXPECT_EQ(page.pid, kTeletextPid);
    EXPECT_EQ(page.rowCount, 1);
    EXPECT_EQ(kelvane2->GetTeletextRow(1, &row, text, sizeof text), E_INVALIDARG);
    EXPECT_EQ(kelvane2->GetTeletextRow(-1, &row, text, sizeof text), E_INVALIDARG);
    const int32_t length = 11;                                              // "Świat  bŁ" in UTF-8
    EXPECT_EQ(CHostTeletextRow(kelvane2, 0, &row, text, length), S_FALSE);  // no room for the zero
    EXPECT_EQ(row.textLength, length);
    EXPECT_EQ(row.rowNumber, 22);
    EXPECT_EQ(kelvane2->GetTeletextRow(0, &row, nullptr, 0), S_FALSE);
    EXPECT_EQ(CHostTeletextRow(kelvane2, 0, &row, text, length + 1), S_OK);
    EXPECT_EQ(text[length], 0);
}

}  // namespace
}  // namespace kelvane::test
