// Recordings without PAT and PMT, as PVRs and cutting tools leave them: the
// fixture streams with PID 0 and their PMT PID dropped give, through the
// public header, the pages of the whole file; and a teletext recording cut
// right after a page's rows still gives that page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/c_host.h"
#include "e2e/library_host.h"
#include "support/srt_file.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"
#include "support/next_subtitle.h"

namespace kelvane::test {
namespace {

std::string Fixture(const std::string& name) { return std::string(KELVANE_FIXTURES_DIR) + "/" + name; }

// The 188-byte packets of the file but those of the PIDs dropped.
std::vector<uint8_t> WithoutPids(const std::vector<uint8_t>& image, const std::vector<uint16_t>& dropped) {
    std::vector<uint8_t> kept;
    for (size_t at = 0; at + 188 <= image.size(); at += 188) {
        const uint16_t pid = static_cast<uint16_t>(((image[at + 1] & 0x1F) << 8) | image[at + 2]);
        bool drop = false;
        for (const uint16_t d : dropped) drop = drop || d == pid;
        if (!drop)
            kept.insert(kept.end(), image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at) + 188);
    }
    return kept;
}

// One delivered page as a host keeps it.
struct Page {
    HRESULT result;
    uint32_t pid;
    int32_t timeMs;
    int64_t timelineTime;
    uint32_t cleared;
    std::vector<uint32_t> pixels;  // DVB: the page bitmap
    std::string text;              // teletext: the rows joined by line feeds
};

IKelvane2* Query(IKelvane* kelvane) {
    void* out = nullptr;
    return kelvane->QueryInterface(IID_IKelvane2, &out) == S_OK ? static_cast<IKelvane2*>(out) : nullptr;
}

// Opens and scans the image, registers through register_ and reads every page.
template <typename Register>
std::vector<Page> ReadPages(const std::vector<uint8_t>& image, Register&& register_) {
    std::vector<Page> pages;
    TempTsFile file(image);
    LibraryHost host;
    EXPECT_TRUE(host.Loaded());
    IKelvane* kelvane = host.NewObject();
    if (kelvane == nullptr) return pages;
    IKelvane2* kelvane2 = Query(kelvane);
    EXPECT_EQ(kelvane->OpenFile(file.widePath().c_str()), S_OK);
    kelvane->ScanFile();
    register_(kelvane, kelvane2);
    for (int calls = 0; calls < 100000; ++calls) {
        const NextSubtitle next = ReadNextSubtitle(kelvane);
        Page page{};
        page.result = next.result;
        page.pid = next.pid;
        page.timeMs = next.timeMs;
        page.cleared = next.pageCleared;
        if (page.result == E_TIME_BUDGET_EXCEEDED) continue;
        if (FAILED(page.result)) break;
        KelvanePageInfo info{};
        EXPECT_EQ(kelvane2->GetPageInfo(&info), S_OK);
        page.timelineTime = info.timelineTime;
        if (next.bitmap != nullptr) {
            page.pixels.assign(next.bitmap, next.bitmap + static_cast<size_t>(next.width) * next.height);
        }
        KelvaneTeletextPage teletext{};
        if (kelvane2->GetTeletextPage(&teletext) == S_OK) {
            for (int32_t r = 0; r < teletext.rowCount; ++r) {
                KelvaneTeletextRow row{};
                uint8_t text[KELVANE_TELETEXT_ROW_TEXT_CAPACITY];
                EXPECT_EQ(kelvane2->GetTeletextRow(r, &row, text, sizeof text), S_OK);
                if (r > 0) page.text += '\n';
                page.text.append(reinterpret_cast<const char*>(text), row.textLength);
            }
        }
        pages.push_back(page);
    }
    kelvane2->Release();
    EXPECT_EQ(kelvane->Release(), 0u);
    return pages;
}

// Without a PMT the pages are those of the whole file; their times count
// from the stream's own first page instead of the program's start.
void ExpectSamePages(const std::vector<Page>& whole, const std::vector<Page>& unlisted) {
    ASSERT_EQ(unlisted.size(), whole.size());
    ASSERT_FALSE(whole.empty());
    for (size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(unlisted[i].result, whole[i].result);
        EXPECT_EQ(unlisted[i].pid, whole[i].pid);
        EXPECT_EQ(unlisted[i].cleared, whole[i].cleared);
        EXPECT_EQ(unlisted[i].pixels, whole[i].pixels);
        EXPECT_EQ(unlisted[i].text, whole[i].text);
        EXPECT_EQ(unlisted[i].timeMs - unlisted[0].timeMs, whole[i].timeMs - whole[0].timeMs);
        EXPECT_EQ(unlisted[i].timelineTime - unlisted[0].timelineTime, whole[i].timelineTime - whole[0].timelineTime);
    }
    EXPECT_EQ(unlisted[0].timeMs, 0);
    EXPECT_EQ(unlisted[0].timelineTime, 0);
}

TEST(UnlistedStreams, DvbSubtitlePidWithoutPatAndPmtGivesThePagesOfTheWholeFile) {
    struct Case {
        const char* file;
        uint16_t pmtPid;
        uint16_t pid;
    };
    const Case cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", 0x1000, 0x103},
        {"mpeg2_ac3desc_2subs.ts", 0x1000, 0x102},
        {"mpeg2_ac3desc_2subs.ts", 0x1000, 0x103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.pid));
        const std::vector<uint8_t> image = ReadFileBytes(Fixture(c.file));
        ASSERT_FALSE(image.empty());
        auto add = [&](IKelvane* kelvane, IKelvane2*) { EXPECT_EQ(kelvane->AddSubtitleStream(c.pid, 0, 0), S_OK); };
        ExpectSamePages(ReadPages(image, add), ReadPages(WithoutPids(image, {0x0000, c.pmtPid}), add));
    }
}

TEST(UnlistedStreams, TeletextPidWithoutPatAndPmtGivesTheCuesOfTheWholeFile) {
    for (const char* name : {"ttx_eng_888", "ttx_fra_888"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> image = ReadFileBytes(Fixture(std::string("teletext/") + name + ".ts"));
        ASSERT_FALSE(image.empty());
        auto add = [](IKelvane*, IKelvane2* kelvane2) { EXPECT_EQ(kelvane2->AddTeletextPage(0x101, 0, 0x88), S_OK); };
        const std::vector<Page> whole = ReadPages(image, add);
        const std::vector<Page> unlisted = ReadPages(WithoutPids(image, {0x0000, 0x0100}), add);
        ExpectSamePages(whole, unlisted);
        // The whole file's timeline starts at the teletext stream's first PTS too.
        for (size_t i = 0; i < whole.size() && i < unlisted.size(); ++i) {
            EXPECT_EQ(unlisted[i].timelineTime, whole[i].timelineTime);
        }
    }
}

// The PES packet of cue 13 of ttx_eng_888 begins at packet 1082: its first
// transport packet holds the page header and both rows, the second the
// header of page 8FF that ends the page's transmission. A file cut between
// them ends inside that PES packet; the page is still delivered, and as the
// last PES packet is its own, it ends where the host's own rule ends it.
TEST(UnlistedStreams, TeletextPageCutRightAfterItsRowsComesOut) {
    const std::string base = Fixture("teletext/ttx_eng_888");
    const std::vector<SrtFileCue> truth = ReadSrtFile(base + ".srt");
    ASSERT_GE(truth.size(), 13u);
    std::vector<uint8_t> image = ReadFileBytes(base + ".ts");
    ASSERT_GT(image.size(), 1083u * 188);
    image.resize(1083 * 188);
    ASSERT_EQ(image[1082 * 188 + 1] & 0x40, 0x40);  // a PES start
    for (const bool withPsi : {true, false}) {
        SCOPED_TRACE(withPsi ? "with PSI" : "without PAT and PMT");
        const std::vector<Page> pages = ReadPages(
            withPsi ? image : WithoutPids(image, {0x0000, 0x0100}),
            [](IKelvane*, IKelvane2* kelvane2) { EXPECT_EQ(kelvane2->AddTeletextPage(0x101, 0, 0x88), S_OK); });
        ASSERT_FALSE(pages.empty());
        const Page& last = pages.back();
        EXPECT_EQ(last.text, truth[12].text);
        EXPECT_EQ(last.cleared, 0u);
        EXPECT_LE(std::llabs(last.timeMs - truth[12].startMs), 1000);
    }
}

// IKelvane3 slots 27 and 28 on the fixtures with and without their PAT and
// PMT: the PIDs no PMT lists, with what their PES say.
TEST(UnlistedStreams, GivenThroughIKelvane3) {
    struct Expected {
        uint16_t pid;
        uint8_t kind;
        uint8_t dataIdentifier;
        uint16_t pageId;
    };
    struct Case {
        const char* file;
        uint16_t pmtPid;
        bool dropPsi;
        std::vector<Expected> unlisted;
    };
    const Case cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", 0x1000, false, {}},
        {"h264_mp2_ac3_dvbsub.ts", 0x1000, true, {{0x103, KELVANE_UNLISTED_DVB_SUBTITLES, 0x20, 1}}},
        {"mpeg2_ac3desc_2subs.ts",
         0x1000,
         true,
         {{0x102, KELVANE_UNLISTED_DVB_SUBTITLES, 0x20, 1}, {0x103, KELVANE_UNLISTED_DVB_SUBTITLES, 0x20, 1}}},
        {"teletext/ttx_eng_888.ts", 0x0100, false, {}},
        {"teletext/ttx_eng_888.ts", 0x0100, true, {{0x101, KELVANE_UNLISTED_TELETEXT, 0x10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.dropPsi ? " without PAT and PMT" : ""));
        std::vector<uint8_t> image = ReadFileBytes(Fixture(c.file));
        ASSERT_FALSE(image.empty());
        if (c.dropPsi) image = WithoutPids(image, {0x0000, c.pmtPid});
        TempTsFile file(image);
        LibraryHost host;
        ASSERT_TRUE(host.Loaded());
        IKelvane* kelvane = host.NewObject();
        ASSERT_NE(kelvane, nullptr);
        void* out = nullptr;
        ASSERT_EQ(kelvane->QueryInterface(IID_IKelvane3, &out), S_OK);
        IKelvane3* kelvane3 = static_cast<IKelvane3*>(out);
        ASSERT_EQ(kelvane->OpenFile(file.widePath().c_str()), S_OK);
        kelvane->ScanFile();
        int32_t count = -1;
        ASSERT_EQ(kelvane3->GetUnlistedStreamCount(&count), S_OK);
        ASSERT_EQ(count, static_cast<int32_t>(c.unlisted.size()));
        for (int32_t i = 0; i < count; ++i) {
            const Expected& e = c.unlisted[static_cast<size_t>(i)];
            KelvaneUnlistedStream stream{};
            stream.reserved = 0xEEEE;
            ASSERT_EQ(CHostUnlistedStream(kelvane3, i, &stream), S_OK);
            EXPECT_EQ(stream.pid, e.pid);
            EXPECT_EQ(stream.kind, e.kind);
            EXPECT_EQ(stream.dataIdentifier, e.dataIdentifier);
            EXPECT_EQ(stream.pageId, e.pageId);
            EXPECT_EQ(stream.reserved, 0);
            // The scan reads every other chunk: some of the PID's PES, never more.
            EXPECT_GT(stream.pesPackets, 0u);
            EXPECT_LE(stream.pesPackets, ReadPesPackets(image, e.pid).size());
        }
        KelvaneUnlistedStream stream{};
        EXPECT_EQ(kelvane3->GetUnlistedStream(count, &stream), E_INVALIDARG);
        EXPECT_EQ(kelvane3->GetUnlistedStream(-1, &stream), E_INVALIDARG);
        EXPECT_EQ(kelvane3->GetUnlistedStream(0, nullptr), E_POINTER);
        EXPECT_EQ(kelvane3->GetUnlistedStreamCount(nullptr), E_POINTER);
        kelvane3->Release();
        EXPECT_EQ(kelvane->Release(), 0u);
    }
}

}  // namespace
}  // namespace kelvane::test
