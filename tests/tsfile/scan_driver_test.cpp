#include "tsfile/scan_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "catalog/catalogue_scan.h"
#include "catalog/program_catalog.h"
#include "platform/input_file.h"
#include "support/ts_writer.h"
#include "ts/recording_span.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::TempTsFile;
using test::TsWriter;

struct Scan {
    std::unique_ptr<ProgramCatalog> catalog = std::make_unique<ProgramCatalog>();
    std::unique_ptr<CatalogueScan> catalogue = std::make_unique<CatalogueScan>(*catalog);
    RecordingSpan span;
    InputFile file;
    int32_t dataStart = -7;
    int32_t packetExtra = -7;
    int64_t readPosition = -7;

    explicit Scan(const std::wstring& path) { EXPECT_TRUE(file.Open(path.c_str())); }
    ScanResult Run() { return ScanFile(file, *catalogue, span, dataStart, packetExtra, readPosition); }
};

int PacketsPerChunk(int packetSize) { return 188000 / packetSize; }

// PAT and a PMT of one program: a DVB subtitle stream, and an MPEG-2 video
// stream (selected for analysis, never completing) when asked for.
void WritePsi(TsWriter& ts, bool withVideo) {
    ts.Section(0, test::PatSection(1, {{1, 0x100}}));
    std::vector<test::PmtStream> streams = {{0x06, 0x102, test::SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}};
    if (withVideo) streams.push_back({0x02, 0x101, {}});
    ts.Section(0x100, test::PmtSection(1, 0x101, streams));
}

// packets null packets, with the PSI starting at packet psiAt (none when negative).
Bytes File(int packetSize, int packets, int psiAt, bool withVideo = false, uint8_t extraFill = 0xA5) {
    TsWriter ts(packetSize, extraFill);
    while (ts.packetCount() < packets) {
        if (ts.packetCount() == psiAt) {
            WritePsi(ts, withVideo);
        } else {
            ts.Null();
        }
    }
    return ts.bytes();
}

struct ResultCase {
    std::string name;
    Bytes bytes;
    ScanResult result;
    size_t programs;
    int32_t dataStart;
    int32_t packetExtra;
};

class ScanDriverResult : public testing::TestWithParam<ResultCase> {};

TEST_P(ScanDriverResult, ResultAndCatalogue) {
    const ResultCase& c = GetParam();
    TempTsFile temp(c.bytes);
    Scan scan(temp.widePath());
    EXPECT_EQ(scan.Run(), c.result);
    EXPECT_EQ(scan.catalog->Programs().size(), c.programs);
    EXPECT_EQ(scan.dataStart, c.dataStart);
    EXPECT_EQ(scan.packetExtra, c.packetExtra);
    EXPECT_EQ(scan.readPosition, c.dataStart);
    EXPECT_TRUE(scan.file.Good());
    if (c.programs > 0) {
        EXPECT_EQ(scan.catalog->Programs()[0].streams[0].pid, 0x102);
    }
}

Bytes WithByte(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

Bytes Truncated(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanDriverResult,
    testing::Values(
        // The whole packets of a chunk that the file ends inside are scanned.
        ResultCase{"shorter_than_one_chunk", Truncated(File(188, 600, 0), 100000), ScanResult::Complete, 1, 0, 0},
        ResultCase{"shorter_than_one_chunk_analysis_waiting", Truncated(File(188, 600, 0, true), 100000),
                   ScanResult::Incomplete, 1, 0, 0},
        ResultCase{"exactly_one_chunk_complete", File(188, 1000, 0), ScanResult::Complete, 1, 0, 0},
        ResultCase{"exactly_one_chunk_analysis_waiting", File(188, 1000, 0, true), ScanResult::Incomplete, 1, 0, 0},
        ResultCase{"psi_only_in_the_skipped_stretch", File(188, 3001, 1000), ScanResult::Incomplete, 0, 0, 0},
        ResultCase{"psi_in_the_third_stretch", File(188, 3001, 2000), ScanResult::Complete, 1, 0, 0},
        ResultCase{"packets_of_192_third_stretch", File(192, 3 * PacketsPerChunk(192) + 1, 2 * PacketsPerChunk(192)),
                   ScanResult::Complete, 1, 4, 4},
        ResultCase{"packets_of_204_third_stretch", File(204, 3 * PacketsPerChunk(204) + 1, 2 * PacketsPerChunk(204)),
                   ScanResult::Complete, 1, 0, 16},
        ResultCase{"packets_of_208_third_stretch", File(208, 3 * PacketsPerChunk(208) + 1, 2 * PacketsPerChunk(208)),
                   ScanResult::Complete, 1, 0, 20},
        // Sync bytes in the bytes after each packet must not change the
        // packet size the probe found.
        ResultCase{"packets_of_204_with_0x47_after_each", File(204, 1000, 0, false, 0x47), ScanResult::Complete, 1, 0,
                   16},
        ResultCase{"packets_of_192_with_0x47_in_a_prefix", WithByte(File(192, 1000, 0, false, 0x00), 193, 0x47),
                   ScanResult::Complete, 1, 4, 4}),
    [](const testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

TEST(ScanDriver, ProbeFailureChangesNothing) {
    TempTsFile temp(Bytes(5000, 0x00));
    Scan scan(temp.widePath());
    EXPECT_EQ(scan.Run(), ScanResult::NoPacketSync);
    EXPECT_EQ(scan.readPosition, -7);
    EXPECT_EQ(scan.dataStart, -7);
    EXPECT_EQ(scan.packetExtra, -7);
    EXPECT_FALSE(scan.span.PcrFound() || scan.span.PtsFound());
}

TEST(ScanDriver, FailedStreamStaysFailed) {
    TempTsFile temp(File(188, 1000, 0));
    Scan scan(temp.widePath());
    scan.file.Seek(-1, InputFile::SeekFrom::Begin);
    ASSERT_TRUE(scan.file.Failed());
    EXPECT_EQ(scan.Run(), ScanResult::NoPacketSync);
    EXPECT_TRUE(scan.file.Failed());
    EXPECT_EQ(scan.readPosition, -7);
}

// A second scan probes again from offset 0 and continues the same catalogue.
TEST(ScanDriver, SecondScanProbesFromTheStart) {
    for (bool withVideo : {false, true}) {
        SCOPED_TRACE(withVideo);
        TempTsFile temp(File(192, 2 * PacketsPerChunk(192) + 10, 0, withVideo));
        Scan scan(temp.widePath());
        const ScanResult expected = withVideo ? ScanResult::Incomplete : ScanResult::Complete;
        EXPECT_EQ(scan.Run(), expected);
        scan.file.Seek(1000, InputFile::SeekFrom::Begin);
        scan.dataStart = -7;
        EXPECT_EQ(scan.Run(), expected);
        EXPECT_EQ(scan.dataStart, 4);
        EXPECT_EQ(scan.packetExtra, 4);
        EXPECT_EQ(scan.readPosition, 4);
        EXPECT_EQ(scan.catalog->Programs().size(), 1u);
        EXPECT_EQ(scan.catalog->PatEntries().size(), 1u);
    }
}

// The chunk walk hands on whole packets at the file's packet size: the
// last packet of a chunk that is cut short is not examined, even when its
// first bytes start a section (the chunk sits in a buffer of its exact size,
// so a read past it is caught), and the packets' clock is noted.
TEST(ScanChunk, WholePacketsOfThePacketSizeOnly) {
    for (int packetSize : {188, 192, 204, 208}) {
        SCOPED_TRACE(packetSize);
        TsWriter ts(packetSize);
        ts.Section(0, test::PatSection(1, {{1, 0x100}}));
        test::PacketOptions clock;
        clock.pcr = 900000;
        ts.AdaptationOnlyPacket(0x101, clock);
        TsWriter pmt(packetSize);
        pmt.Section(0x100, test::PmtSection(1, 0x101, {{0x06, 0x102, {}}}));
        const size_t prefix = packetSize == 192 ? 4 : 0;
        Bytes chunk(ts.bytes().begin() + static_cast<long>(prefix), ts.bytes().end());
        chunk.insert(chunk.end(), pmt.bytes().begin(), pmt.bytes().begin() + static_cast<long>(prefix + 120));
        auto catalog = std::make_unique<ProgramCatalog>();
        auto catalogue = std::make_unique<CatalogueScan>(*catalog);
        RecordingSpan span;
        ScanChunk(*catalogue, span, chunk.data(), static_cast<int32_t>(chunk.size()), packetSize);
        EXPECT_TRUE(catalogue->Psi().PatComplete());
        EXPECT_TRUE(catalog->Programs().empty());
        EXPECT_TRUE(span.PcrFound());
        // The whole PMT packet, at the packet size, completes the catalogue.
        Bytes whole(pmt.bytes().begin() + static_cast<long>(prefix), pmt.bytes().end());
        whole.resize(static_cast<size_t>(packetSize), 0x00);
        ScanChunk(*catalogue, span, whole.data(), static_cast<int32_t>(whole.size()), packetSize);
        EXPECT_EQ(catalog->Programs().size(), 1u);
        EXPECT_TRUE(catalogue->Complete());
    }
}

// The file's last packet is scanned when its 188 bytes are there, whatever
// of its framing is not: 192-byte packets have no prefix after the last one,
// and a cut file may lose the bytes after a 204- or 208-byte packet. The
// PMT is the last packet of a file shorter than one chunk, or of the third
// stretch, read in part; the last packet's clock comes from the file's end.
TEST(ScanDriver, TheFilesLastPacketIsScanned) {
    struct Case {
        int packetSize;
        int packets;
        size_t cut;  // bytes taken off the file's end
        bool pmtSeen;
    };
    const int ppc192 = PacketsPerChunk(192);
    const Case cases[] = {
        {188, 600, 0, true},   {188, 600, 1, false},
        {192, 600, 0, true},   {192, 2 * ppc192 + 5, 0, true},
        {192, 600, 1, false},  {204, 600, 0, true},
        {204, 600, 16, true},  {204, 2 * PacketsPerChunk(204) + 5, 10, true},
        {204, 600, 17, false}, {208, 600, 20, true},
        {208, 600, 21, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.packetSize << " bytes, " << c.packets << " packets, cut " << c.cut);
        TsWriter ts(c.packetSize);
        ts.Section(0, test::PatSection(1, {{1, 0x100}}));
        while (ts.packetCount() < c.packets - 1) ts.Null();
        ts.Section(0x100,
                   test::PmtSection(1, 0x101, {{0x06, 0x102, test::SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
        ASSERT_EQ(ts.packetCount(), c.packets);
        TempTsFile temp(Truncated(ts.bytes(), ts.bytes().size() - c.cut));
        Scan scan(temp.widePath());
        EXPECT_EQ(scan.Run(), c.pmtSeen ? ScanResult::Complete : ScanResult::Incomplete);
        EXPECT_EQ(scan.catalogue->Complete(), c.pmtSeen);
        EXPECT_EQ(scan.readPosition, c.packetSize == 192 ? 4 : 0);
    }
    for (int packetSize : {188, 192, 204, 208}) {
        SCOPED_TRACE(packetSize);
        TsWriter ts(packetSize);
        WritePsi(ts, false);
        while (ts.packetCount() < 3000) ts.Null();
        test::PacketOptions clock;
        clock.pcr = 123456;
        ts.AdaptationOnlyPacket(0x101, clock);
        TempTsFile temp(ts.bytes());
        Scan scan(temp.widePath());
        EXPECT_EQ(scan.Run(), ScanResult::Complete);
        EXPECT_TRUE(scan.span.PcrFound());
        EXPECT_EQ(scan.span.LastPcr(), 123456u);
    }
}

// With 188-byte packets the 426th chunk read takes the bytes requested past
// 80,000,000: it is still scanned, and no chunk after it is read.
TEST(ScanDriver, ReadLimit) {
    struct Case {
        const char* name;
        int64_t psiChunk;
        size_t programs;
    };
    const Case cases[] = {
        {"PSI in the 426th chunk read", 425, 1},
        {"PSI in the 427th chunk read", 426, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes start = File(188, 1000, -1);
        TempTsFile temp(start);
        std::filesystem::resize_file(temp.path(), 161000000);
        {
            TsWriter psi;
            WritePsi(psi, true);
            std::fstream out(temp.path(), std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(c.psiChunk * 2 * 188000);
            out.write(reinterpret_cast<const char*>(psi.bytes().data()),
                      static_cast<std::streamsize>(psi.bytes().size()));
            ASSERT_TRUE(out.good());
        }
        Scan scan(temp.widePath());
        EXPECT_EQ(scan.Run(), ScanResult::Incomplete);
        EXPECT_EQ(scan.catalog->Programs().size(), c.programs);
        EXPECT_TRUE(scan.file.Good());
    }
}

}  // namespace
}  // namespace kelvane
