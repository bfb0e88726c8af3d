// IKelvane3's reception counters as a host reads them: on the fixtures as
// recorded, and on copies that lost packets of the subtitle PID at known
// places, each loss one continuity error.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/library_host.h"
#include "support/next_subtitle.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

IKelvane3* Query(IKelvane* kelvane) {
    void* out = nullptr;
    return kelvane->QueryInterface(IID_IKelvane3, &out) == S_OK ? static_cast<IKelvane3*>(out) : nullptr;
}

struct Copy {
    std::vector<uint8_t> image;
    uint32_t packets = 0;  // of the PID left in the copy
    uint32_t dropped = 0;
};

// The image without every dropEvery-th packet of pid (none when 0), never
// two in a row and never the PID's last, so that each loss shows as one
// continuity error.
Copy DropPackets(const std::vector<uint8_t>& image, uint16_t pid, uint32_t dropEvery) {
    const PacketLayout layout = FindPacketLayout(image);
    Copy copy;
    std::vector<size_t> starts;
    for (size_t at = layout.firstSync; at + 188 <= image.size(); at += layout.size) {
        if (((image[at + 1] & 0x1F) << 8 | image[at + 2]) == pid) starts.push_back(at);
    }
    size_t kept = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        const bool drop = dropEvery != 0 && i % dropEvery == dropEvery / 2 && i + 1 < starts.size();
        const size_t from = i == 0 ? 0 : starts[i];
        const size_t to = i + 1 < starts.size() ? starts[i + 1] : image.size();
        if (drop) {
            // The packet's bytes go; the other PIDs' packets after it stay.
            copy.image.insert(copy.image.end(), image.begin() + static_cast<ptrdiff_t>(from),
                              image.begin() + static_cast<ptrdiff_t>(starts[i]));
            copy.image.insert(copy.image.end(), image.begin() + static_cast<ptrdiff_t>(starts[i] + layout.size),
                              image.begin() + static_cast<ptrdiff_t>(to));
            ++copy.dropped;
        } else {
            copy.image.insert(copy.image.end(), image.begin() + static_cast<ptrdiff_t>(from),
                              image.begin() + static_cast<ptrdiff_t>(to));
            ++kept;
        }
    }
    copy.packets = static_cast<uint32_t>(kept);
    return copy;
}

// Reads every page; the number of pages delivered.
int ReadAll(IKelvane3* k) {
    int pages = 0;
    for (;;) {
        const NextSubtitle next = ReadNextSubtitle(k);
        if (next.result == E_TIME_BUDGET_EXCEEDED) continue;
        if (FAILED(next.result)) return pages;
        ++pages;
    }
}

struct Case {
    const char* file;  // under the fixtures folder
    uint16_t pid;
    bool teletext;  // registered as page 888
    uint32_t dropEvery;
};

TEST(Reception, ContinuityErrorsAreThePacketsLost) {
    const Case cases[] = {
        {"h264_mp2_ac3_dvbsub.ts", 0x103, false, 0},   {"h264_mp2_ac3_dvbsub.ts", 0x103, false, 9},
        {"mpeg2_latm_dvbsub_204.ts", 0x1E3, false, 5}, {"ocr/text_eng.ts", 0x100, false, 4},
        {"teletext/ttx_eng_888.ts", 0x101, true, 0},   {"teletext/ttx_eng_888.ts", 0x101, true, 6},
    };
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " dropping every " + std::to_string(c.dropEvery));
        const std::vector<uint8_t> image = ReadFileBytes(std::string(KELVANE_FIXTURES_DIR) + "/" + c.file);
        ASSERT_FALSE(image.empty());
        const Copy copy = DropPackets(image, c.pid, c.dropEvery);
        ASSERT_EQ(copy.dropped > 0, c.dropEvery > 0);
        const std::string path = (folder / ("kelvane-reception-" + std::to_string(c.pid) + ".ts")).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(copy.image.data()), static_cast<std::streamsize>(copy.image.size()));

        IKelvane* kelvane = host.NewObject();
        ASSERT_NE(kelvane, nullptr);
        IKelvane3* k = Query(kelvane);
        ASSERT_NE(k, nullptr);
        kelvane->Release();
        ASSERT_EQ(k->OpenFile(std::wstring(path.begin(), path.end()).c_str()), S_OK);
        const HRESULT scan = k->ScanFile();
        ASSERT_TRUE(scan == S_OK || scan == E_SCAN_INCOMPLETE);
        ASSERT_EQ(c.teletext ? k->AddTeletextPage(c.pid, 8, 0x88) : k->AddSubtitleStream(c.pid, 0, 0), S_OK);
        KelvaneReception reception{};
        EXPECT_EQ(k->GetReception(c.pid, &reception), S_OK);
        EXPECT_EQ(reception.packets, 0u);  // nothing read yet
        EXPECT_GT(ReadAll(k), 0);
        reception = KelvaneReception{};
        ASSERT_EQ(k->GetReception(c.pid, &reception), S_OK);
        EXPECT_EQ(reception.packets, copy.packets);
        EXPECT_EQ(reception.continuityErrors, copy.dropped);
        if (c.dropEvery == 0) {
            EXPECT_EQ(reception.pesDamaged, 0u);
            EXPECT_EQ(reception.segmentsDropped, 0u);
        } else {
            EXPECT_GT(reception.pesDamaged, 0u);
            EXPECT_LE(reception.pesDamaged, copy.dropped);
        }
        EXPECT_EQ(reception.segmentsDropped,
                  reception.segmentsBadLength + reception.segmentsUnknownType + reception.segmentsCut);
        EXPECT_EQ(reception.sectionsBadCrc, 0u);

        // A rewind reads the file again; the counts go on.
        ASSERT_EQ(k->Rewind(), S_OK);
        ReadAll(k);
        KelvaneReception again{};
        ASSERT_EQ(k->GetReception(c.pid, &again), S_OK);
        EXPECT_EQ(again.packets, 2 * copy.packets);
        EXPECT_EQ(again.continuityErrors, 2 * copy.dropped);

        EXPECT_EQ(k->GetReception(0x1FFE, &reception), E_INVALIDARG);  // neither registered nor PSI
        EXPECT_EQ(k->GetReception(c.pid, nullptr), E_POINTER);
        EXPECT_EQ(k->Release(), 0u);
        std::filesystem::remove(path);
    }
}

// PES packets that are dropped whole count as damaged: one longer than the
// 512,000 bytes a PES packet may fill, and one whose first packet was lost.
// The pages around them come whole.
TEST(Reception, PesPacketsDroppedWholeCountAsDamaged) {
    constexpr uint16_t kPid = 0x102;
    const Bytes page = {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x02, 0x05,
                        0x00, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
    struct Case {
        const char* name;
        size_t size;     // of the PES packet between the two pages
        bool startLost;  // its first transport packet is not in the file
    };
    const Case cases[] = {{"longer than 512000 bytes", 512100, false}, {"start lost", 1000, true}};
    LibraryHost host;
    ASSERT_TRUE(host.Loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TsWriter ts;
        ts.Section(0, PatSection(1, {{1, 0x100}}));
        ts.Section(0x100, PmtSection(1, 0x1FFF, {{0x06, kPid, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
        ts.Pes(kPid, PesPacket(0xBD, page, 900000));
        const size_t before = ts.bytes().size();
        Bytes middle = {0x20, 0x00};
        middle.resize(c.size, 0xFF);
        ts.Pes(kPid, PesPacket(0xBD, middle, 990000, std::nullopt, true));
        Bytes image = ts.bytes();
        if (c.startLost)
            image.erase(image.begin() + static_cast<ptrdiff_t>(before),
                        image.begin() + static_cast<ptrdiff_t>(before + 188));
        ts.ClearBytes();
        ts.Pes(kPid, PesPacket(0xBD, page, 1080000));
        ts.Pes(kPid, PesPacket(0xBD, page, 1170000));
        ts.Null(10);  // the packet size is found over 2200 bytes
        image.insert(image.end(), ts.bytes().begin(), ts.bytes().end());
        const TempTsFile file(image);

        IKelvane* kelvane = host.NewObject();
        ASSERT_NE(kelvane, nullptr);
        IKelvane3* k = Query(kelvane);
        ASSERT_NE(k, nullptr);
        kelvane->Release();
        ASSERT_EQ(k->OpenFile(file.widePath().c_str()), S_OK);
        ASSERT_EQ(k->ScanFile(), S_OK);
        ASSERT_EQ(k->AddSubtitleStream(kPid, 0, 0), S_OK);
        EXPECT_EQ(ReadAll(k), 3);
        KelvaneReception reception{};
        ASSERT_EQ(k->GetReception(kPid, &reception), S_OK);
        EXPECT_EQ(reception.pesDamaged, 1u);
        EXPECT_EQ(reception.continuityErrors, c.startLost ? 1u : 0u);
        EXPECT_EQ(k->Release(), 0u);
    }
}

}  // namespace
}  // namespace kelvane::test
