#include <gtest/gtest.h>

#include "catalog/catalog_fixture.h"

namespace kelvane {
namespace {

using namespace test;

Bytes DvbSubtitleData(uint16_t pageId) {
    return {0x20, 0x00, 0x0F, 0x10, static_cast<uint8_t>(pageId >> 8), static_cast<uint8_t>(pageId), 0x00, 0x00, 0xFF};
}

// What the probe makes of the PES of one PID, with and without PSI.
TEST(UnlistedProbe, RecordsSubtitleAndTeletextPesOfPidsNoPmtLists) {
    struct Case {
        const char* name;
        Bytes data;
        uint8_t streamId;
        bool found;
        UnlistedKind kind;
        uint8_t dataIdentifier;
        bool pageIdFound;
        uint16_t pageId;
    };
    const Case cases[] = {
        {"DVB subtitles", DvbSubtitleData(0x152), 0xBD, true, UnlistedKind::DvbSubtitles, 0x20, true, 0x152},
        {"DVB subtitles, no segment", {0x20, 0x00, 0xFF}, 0xBD, true, UnlistedKind::DvbSubtitles, 0x20, false, 0},
        {"EBU teletext", {0x10, 0x02, 0x2C}, 0xBD, true, UnlistedKind::Teletext, 0x10, false, 0},
        {"EBU teletext, last data_identifier", {0x1F, 0xFF}, 0xBD, true, UnlistedKind::Teletext, 0x1F, false, 0},
        {"subtitle_stream_id not 0", {0x20, 0x01, 0x0F}, 0xBD, false, {}, 0, false, 0},
        {"other data_identifier", {0x99, 0x00}, 0xBD, false, {}, 0, false, 0},
        {"AC-3", {0x0B, 0x77, 0x00}, 0xBD, false, {}, 0, false, 0},
        {"not private_stream_1", DvbSubtitleData(1), 0xC0, false, {}, 0, false, 0},
    };
    for (const Case& c : cases) {
        for (const bool withPsi : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withPsi ? ", with PSI" : ", no PAT"));
            auto catalog = ExtractorCatalog();
            TsWriter ts;
            if (withPsi) {
                ts.Section(0, PatSection(1, {{1, 0x100}}));
                ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
            }
            for (int i = 0; i < 3; ++i) ts.Pes(0x1E3, PesPacket(c.streamId, c.data, 90000 + 900 * i));
            ts.Pes(0x102, PesPacket(0xBD, DvbSubtitleData(1), 90000));  // listed
            catalog->ScanChunk(ts.bytes().data(), static_cast<int32_t>(ts.bytes().size()));
            const UnlistedProbe& probe = catalog->Unlisted();
            EXPECT_EQ(probe.At(probe.Count(catalog->catalog), catalog->catalog), nullptr);
            EXPECT_EQ(probe.At(-1, catalog->catalog), nullptr);
            if (!c.found) {
                EXPECT_EQ(probe.Count(catalog->catalog), withPsi ? 0 : 1);  // without a PMT 0x102 is unlisted too
                EXPECT_EQ(probe.Find(0x1E3), nullptr);
                continue;
            }
            const UnlistedStream* stream = probe.Find(0x1E3);
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(stream->kind, c.kind);
            EXPECT_EQ(stream->dataIdentifier, c.dataIdentifier);
            EXPECT_EQ(stream->pageIdFound, c.pageIdFound);
            EXPECT_EQ(stream->pageId, c.pageId);
            EXPECT_EQ(stream->pesPackets, 3u);
            EXPECT_EQ(probe.Count(catalog->catalog), withPsi ? 1 : 2);
            EXPECT_EQ(probe.At(0, catalog->catalog), stream);
        }
    }
}

// A PID met before the PMT that lists it is no longer given as unlisted.
TEST(UnlistedProbe, PidListedByALaterPmtIsLeftOut) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    ts.Section(0, PatSection(1, {{1, 0x100}}));
    ts.Pes(0x102, PesPacket(0xBD, DvbSubtitleData(1), 90000));
    ts.Section(0x100, PmtSection(1, 0x101, {{0x06, 0x102, SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
    catalog->ScanChunk(ts.bytes().data(), static_cast<int32_t>(ts.bytes().size()));
    EXPECT_NE(catalog->Unlisted().Find(0x102), nullptr);
    EXPECT_EQ(catalog->Unlisted().Count(catalog->catalog), 0);
    EXPECT_EQ(catalog->Unlisted().At(0, catalog->catalog), nullptr);
}

// The probe keeps a fixed number of PIDs; the PES of further PIDs change nothing.
TEST(UnlistedProbe, KeepsAFixedNumberOfPids) {
    auto catalog = ExtractorCatalog();
    TsWriter ts;
    for (int pid = 0x200; pid < 0x200 + 2 * UnlistedProbe::kMaxPids; ++pid)
        ts.Pes(static_cast<uint16_t>(pid), PesPacket(0xBD, {0x10, 0xFF}, 90000));
    catalog->ScanChunk(ts.bytes().data(), static_cast<int32_t>(ts.bytes().size()));
    EXPECT_EQ(catalog->Unlisted().Count(catalog->catalog), UnlistedProbe::kMaxPids);
    EXPECT_NE(catalog->Unlisted().Find(0x200 + UnlistedProbe::kMaxPids - 1), nullptr);
    EXPECT_EQ(catalog->Unlisted().Find(0x200 + UnlistedProbe::kMaxPids), nullptr);
}

}  // namespace
}  // namespace kelvane
