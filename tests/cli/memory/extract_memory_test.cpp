// What `kelvane extract` holds while it runs, through the allocation meter
// (the library's allocations and the command's): within the library's
// memory budget and a small share per stream on a file of hundreds of
// streams, and the same however many pages and cues a recording holds.
#include "allocation_meter.h"
#include "commands.h"
#include "extract/channel_budget.h"
#include "kelvane_module.h"
#include "support/ts_writer.h"
#include "teletext/teletext_units.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvane::cli {
namespace {

using kelvane::test::Boxed;
using kelvane::test::Bytes;
using kelvane::test::Header;
using kelvane::test::HeaderPacket;
using kelvane::test::PesData;
using kelvane::test::RowPacket;

constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * KiB;
constexpr uint16_t kPmtPid = 0x1000;
constexpr uint16_t kTeletextPid = 0x0FFF;

// A DVB display set (page id 1, time-out 5 s, a new epoch of page version
// `version`): one region of 100 x 20 pixels filled with entry 1 of the
// default 4-bit CLUT at (x, 500), ended by its end of display set segment
// when `ended`.
Bytes DvbPage(uint16_t x, int version, bool ended) {
    Bytes page = {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x08, 0x05, 0x0B, 0x00, 0xFF, 0x00,
                  0x00, 0x01, 0xF4, 0x0F, 0x11, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x0F, 0x00, 0x64,
                  0x00, 0x14, 0x4B, 0x00, 0x00, 0x13, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
    page[9] = static_cast<uint8_t>((version & 0x0F) << 4 | 0x0B);
    page[12] = static_cast<uint8_t>(x >> 8);
    page[13] = static_cast<uint8_t>(x);
    if (!ended) {
        page.erase(page.end() - 7, page.end());  // the end of display set segment and the end marker
        page.push_back(0xFF);
    }
    return page;
}

// An empty display set of page version 1: the page cleared.
Bytes DvbClear() {
    return {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x02, 0x05, 0x1B, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
}

struct Measured {
    int exitCode = -1;
    size_t peakBytes = 0;
    std::string err;
    std::vector<size_t> pages;  // per stream, as the index counts them
    size_t cues = 0;            // of the teletext page, as the index counts them
};

// The pages or cues the index's entry of stream `name` counts.
size_t EntryCount(const std::string& index, const std::string& name, const char* count) {
    std::ifstream in(index);
    if (!in) return 0;
    const nlohmann::json document = nlohmann::json::parse(in);
    for (const nlohmann::json& entry : document["streams"])
        if (entry["name"] == name) return entry[count].get<size_t>();
    return 0;
}

// `kelvane extract` of the file into a fresh directory, measured; the pages
// of the streams of `pids` and the cues of teletext page 150 on kTeletextPid
// read back from the recording's index.
Measured Extract(const std::string& file, const std::vector<std::string>& formats, bool teletext,
                 const std::vector<std::string>& pids) {
    testing::TempDirectory dir;
    ExtractOptions options;
    options.file = file;
    options.directory = dir / "out";
    options.quiet = true;
    options.formats = formats;
    options.teletext = teletext;
    const std::string errPath = dir / "err";
    FILE* err = std::fopen(errPath.c_str(), "w");
    EXPECT_NE(err, nullptr);
    Measured run;
    {
        const testing::AllocationPeak peak;
        ExtractorHandle extractor = CreateExtractor();
        run.exitCode = RunExtract(*extractor, options, stdout, err);
        extractor.reset();
        run.peakBytes = peak.Bytes();
    }
    std::fclose(err);
    // Every stream of these files is English: the PID or page tells them apart.
    const std::string stem = std::filesystem::path(file).stem().string();
    const std::string index = dir / ("out/" + stem + ".json");
    for (const std::string& pid : pids) run.pages.push_back(EntryCount(index, stem + ".eng." + pid, "pages"));
    run.cues = EntryCount(index, stem + ".eng.150", "cues");
    std::ifstream in(errPath);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

// 300 DVB subtitle streams, each page left open (no end of display set)
// until the stream's clear: the library holds a page bitmap per stream,
// the command only the shown part of each open page and its files.
TEST(ExtractMemory, ManyStreamsStayWithinTheLibrarysBudgetAndASmallSharePerStream) {
    constexpr int kStreams = 300;
    constexpr int kPerProgram = 30;  // what one PMT section holds
    kelvane::test::TsWriter ts;
    std::vector<kelvane::test::PatProgram> programs;
    for (int p = 0; p < kStreams / kPerProgram; ++p)
        programs.push_back({static_cast<uint16_t>(p + 1), static_cast<uint16_t>(kPmtPid + p)});
    ts.Section(0x0000, kelvane::test::PatSection(1, programs));
    for (int p = 0; p < kStreams / kPerProgram; ++p) {
        std::vector<kelvane::test::PmtStream> listed;
        for (int i = p * kPerProgram; i < (p + 1) * kPerProgram; ++i)
            listed.push_back(
                {0x06, static_cast<uint16_t>(0x200 + i), kelvane::test::SubtitlingDescriptor({{"eng", 0x10, 1, 1}})});
        ts.Section(static_cast<uint16_t>(kPmtPid + p),
                   kelvane::test::PmtSection(static_cast<uint16_t>(p + 1), 0x1FFF, listed));
    }
    for (int i = 0; i < kStreams; ++i)
        ts.Pes(static_cast<uint16_t>(0x200 + i), kelvane::test::PesPacket(0xBD, DvbPage(100, 0, false), 90000));
    for (int i = 0; i < kStreams; ++i)
        ts.Pes(static_cast<uint16_t>(0x200 + i), kelvane::test::PesPacket(0xBD, DvbClear(), 270000));
    const kelvane::test::TempTsFile file(ts.bytes());

    const Measured run = Extract(file.path(), {"png", "sup"}, false, {"0x0200", "0x032B"});
    // A page lost for memory is named and fails the run; none lost, none named.
    const bool lost = run.err.find("lost") != std::string::npos;
    EXPECT_EQ(run.exitCode, lost ? 1 : 0) << run.err;
    if (!lost) {
        EXPECT_EQ(run.pages, (std::vector<size_t>{1, 1})) << "the first stream's page and the last's";
    }
    // The object itself (catalogue, scan and file buffers) beside its budget.
    constexpr size_t kObjectCeiling = 4 * MiB;
    constexpr size_t kShownPart = 100 * 20 * 4;
    constexpr size_t kPerStream = kShownPart + 64 * KiB;
    EXPECT_LE(run.peakBytes, kChannelMemory + kObjectCeiling + kStreams * kPerStream);
}

// One stream of changing pages and one teletext page of changing cues: the
// peak is the same for 150 pages and cues as for 1500.
TEST(ExtractMemory, APeakThatDoesNotGrowWithPagesOrCues) {
    const auto flood = [](int count) {
        kelvane::test::TsWriter ts;
        ts.Section(0x0000, kelvane::test::PatSection(1, {{1, kPmtPid}}));
        ts.Section(kPmtPid, kelvane::test::PmtSection(
                                1, 0x102,
                                {{0x06, 0x102, kelvane::test::SubtitlingDescriptor({{"eng", 0x10, 1, 1}})},
                                 {0x06, kTeletextPid, kelvane::test::TeletextDescriptor({{"eng", 2, 1, 0x50}})}}));
        Header page;
        page.magazine = 1;
        page.page = 0x50;
        Header filler = page;
        filler.page = 0xFF;
        filler.subtitle = false;
        for (int i = 0; i < count; ++i) {
            const uint64_t pts = 90000 + 45000 * static_cast<uint64_t>(i);
            ts.Pes(0x102, kelvane::test::PesPacket(0xBD, DvbPage(static_cast<uint16_t>(100 + i % 400), i, true), pts));
            const std::string text = "Cue number " + std::to_string(i);
            ts.Pes(kTeletextPid, kelvane::test::PesPacket(0xBD,
                                                          PesData()
                                                              .Add(HeaderPacket(page))
                                                              .Add(RowPacket(1, 22, Boxed(text.c_str())))
                                                              .Add(HeaderPacket(filler))
                                                              .bytes,
                                                          pts + 9000));
        }
        for (int i = 0; i < 20; ++i) ts.Packet(0x1FFF, Bytes(184, 0xFF));
        return ts.bytes();
    };
    const kelvane::test::TempTsFile few(flood(150));
    const kelvane::test::TempTsFile many(flood(1500));
    const Measured fewRun = Extract(few.path(), {"png", "sup", "bdn"}, true, {"0x0102"});
    const Measured manyRun = Extract(many.path(), {"png", "sup", "bdn"}, true, {"0x0102"});
    ASSERT_EQ(fewRun.exitCode, 0) << fewRun.err;
    ASSERT_EQ(manyRun.exitCode, 0) << manyRun.err;
    EXPECT_EQ(fewRun.pages, std::vector<size_t>{150});
    EXPECT_EQ(manyRun.pages, std::vector<size_t>{1500});
    EXPECT_EQ(fewRun.cues, 150u);
    EXPECT_EQ(manyRun.cues, 1500u);
    // Ten times the pages and cues: a few hundred bytes each would show.
    EXPECT_LE(manyRun.peakBytes, fewRun.peakBytes + 32 * KiB)
        << "150 pages and cues: " << fewRun.peakBytes << " bytes, 1500: " << manyRun.peakBytes;
}

}  // namespace
}  // namespace kelvane::cli
