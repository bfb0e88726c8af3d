// The names of the files `kelvane extract` writes: the recording's stem and
// each stream's language, .sdh for the hard of hearing, the PID or teletext
// page only where two streams share a name; --name; the default output
// folder; two recordings in one folder.
#include "program_runner.h"
#include "recording_index.h"
#include "temp_directory.h"

#include "support/ts_writer.h"
#include "teletext/teletext_units.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;
using kelvane::test::Boxed;
using kelvane::test::Bytes;
using kelvane::test::Header;
using kelvane::test::HeaderPacket;
using kelvane::test::PesData;
using kelvane::test::RowPacket;

// Every file under `dir`, as paths relative to it with '/'.
std::set<std::string> FilesUnder(const fs::path& dir) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), dir).generic_string());
    return files;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A DVB page at 1 s: one region of 100 x 20 pixels filled with entry 1 of
// the default 4-bit CLUT, then the end of the display set.
Bytes FilledDvbPage() {
    return {0x20, 0x00, 0x0F, 0x10, 0x00, 0x01, 0x00, 0x08, 0x05, 0x0B, 0x00, 0xFF, 0x00,
            0x64, 0x01, 0xF4, 0x0F, 0x11, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x0F, 0x00, 0x64,
            0x00, 0x14, 0x4B, 0x00, 0x00, 0x13, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x00, 0xFF};
}

// Four DVB subtitle streams (two French, one French for the hard of
// hearing, one without a language) and a teletext PID with a French
// subtitle page 150 and a German page 888 for the hearing impaired, each
// with a page at 1 s (DVB) or 2 s (teletext).
Bytes ManyStreams() {
    kelvane::test::TsWriter ts;
    ts.Section(0x0000, kelvane::test::PatSection(1, {{1, 0x1000}}));
    ts.Section(0x1000,
               kelvane::test::PmtSection(
                   1, 0x102,
                   {{0x06, 0x102, kelvane::test::SubtitlingDescriptor({{"fra", 0x10, 1, 1}})},
                    {0x06, 0x104, kelvane::test::SubtitlingDescriptor({{"fra", 0x10, 1, 1}})},
                    {0x06, 0x105, kelvane::test::SubtitlingDescriptor({{"fra", 0x20, 1, 1}})},
                    {0x06, 0x106, kelvane::test::SubtitlingDescriptor({{"   ", 0x10, 1, 1}})},
                    {0x06, 0x103, kelvane::test::TeletextDescriptor({{"fra", 2, 1, 0x50}, {"deu", 5, 0, 0x88}})}}));
    for (uint16_t pid : {0x102, 0x104, 0x105, 0x106})
        ts.Pes(pid, kelvane::test::PesPacket(0xBD, FilledDvbPage(), 90000));
    Header french;
    french.magazine = 1;
    french.page = 0x50;
    Header german;
    german.magazine = 0;
    german.page = 0x88;
    Header frenchFiller = french, germanFiller = german;
    frenchFiller.page = germanFiller.page = 0xFF;
    frenchFiller.subtitle = germanFiller.subtitle = false;
    ts.Pes(0x103, kelvane::test::PesPacket(0xBD,
                                           PesData()
                                               .Add(HeaderPacket(french))
                                               .Add(RowPacket(1, 22, Boxed("Bonjour")))
                                               .Add(HeaderPacket(frenchFiller))
                                               .Add(HeaderPacket(german))
                                               .Add(RowPacket(0, 22, Boxed("Hallo")))
                                               .Add(HeaderPacket(germanFiller))
                                               .bytes,
                                           180000));
    ts.Pes(0x103, kelvane::test::PesPacket(0xBD,
                                           PesData()
                                               .Add(HeaderPacket(french))
                                               .Add(HeaderPacket(frenchFiller))
                                               .Add(HeaderPacket(german))
                                               .Add(HeaderPacket(germanFiller))
                                               .bytes,
                                           360000));
    // Null packets, enough for the packet-size probe.
    for (int i = 0; i < 20; ++i) ts.Packet(0x1FFF, Bytes(184, 0xFF));
    return ts.bytes();
}

// The files of one DVB subtitle stream for -f png,sup, of one teletext
// page, and the recording's index.
void AddDvbFiles(std::set<std::string>& files, const std::string& name, int pages) {
    files.insert(name + ".sup");
    for (int page = 1; page <= pages; ++page) {
        char image[16];
        std::snprintf(image, sizeof image, "/%04d.png", page);
        files.insert(name + image);
    }
}

void AddTeletextFiles(std::set<std::string>& files, const std::string& name) {
    for (const char* extension : {".srt", ".vtt"}) files.insert(name + extension);
}

void AddIndex(std::set<std::string>& files, const std::string& stem) {
    for (const char* extension : {".json", ".csv"}) files.insert(stem + extension);
}

// What the index `stem`.json says the run wrote: its streams' files, its
// contact sheet and itself.
std::set<std::string> IndexedFiles(const fs::path& dir, const std::string& stem) {
    const nlohmann::json index = ReadIndex((dir / (stem + ".json")).string());
    std::set<std::string> files;
    AddIndex(files, stem);
    for (const nlohmann::json& stream : index["streams"])
        for (const nlohmann::json& file : stream["files"]) files.insert(file.get<std::string>());
    if (!index["contact_sheet"].is_null()) files.insert(index["contact_sheet"].get<std::string>());
    return files;
}

TEST(OutputNamesProgramTest, NamesTellStreamsApartOnlyWhereTheyShareALanguage) {
    TempDirectory dir;
    const std::string built = dir / "many.ts";
    WriteBytes(built, ManyStreams());
    struct Case {
        std::string recording;
        std::vector<std::string> options;
        std::set<std::string> files;
    };
    std::vector<Case> cases;
    {
        Case& c = cases.emplace_back(Case{Fixture("mpeg2_ac3desc_2subs.ts"), {"-f", "png,sup"}, {}});
        AddDvbFiles(c.files, "mpeg2_ac3desc_2subs.eng", 3);
        AddDvbFiles(c.files, "mpeg2_ac3desc_2subs.fra", 2);
        c.files.insert("mpeg2_ac3desc_2subs.html");
        AddIndex(c.files, "mpeg2_ac3desc_2subs");
    }
    {
        Case& c = cases.emplace_back(Case{built, {"-f", "png,sup", "--teletext"}, {}});
        AddDvbFiles(c.files, "many.fra.0x0102", 1);
        AddDvbFiles(c.files, "many.fra.0x0104", 1);
        AddDvbFiles(c.files, "many.fra.sdh", 1);
        AddDvbFiles(c.files, "many.und", 1);
        AddTeletextFiles(c.files, "many.fra.150");
        AddTeletextFiles(c.files, "many.deu.sdh");
        c.files.insert("many.html");
        AddIndex(c.files, "many");
    }
    {
        // The PID or page only where needed: among the French streams
        // chosen, only the hard-of-hearing one and the teletext page.
        Case& c = cases.emplace_back(Case{built, {"-f", "sup", "-p", "0x105", "--teletext-page", "150"}, {}});
        c.files = {"many.fra.sdh.sup"};
        AddTeletextFiles(c.files, "many.fra");
        c.files.insert("many.html");
        AddIndex(c.files, "many");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording);
        TempDirectory out;
        std::vector<std::string> arguments = {"extract", c.recording, "-o", out.Path().string(), "--quiet"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = RunKelvane(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(FilesUnder(out.Path()), c.files);
        // The index lists every file the run wrote.
        EXPECT_EQ(IndexedFiles(out.Path(), fs::path(c.recording).stem().string()), c.files);
    }
}

TEST(OutputNamesProgramTest, NameTemplates) {
    struct Case {
        const char* pattern;
        int exitCode;
        std::set<std::string> files;  // or the start of the message
        const char* message;
    };
    const Case cases[] = {
        {"{lang}-{pid}{sdh}",
         0,
         // The index keeps the recording's name.
         {"eng-0x0102.sup", "fra-0x0103.sup", "mpeg2_ac3desc_2subs.json", "mpeg2_ac3desc_2subs.csv"},
         ""},
        {"{stem}", 1, {}, "kelvane: error: --name \"{stem}\" gives PID 0x0102 and PID 0x0103 the same name"},
        {"{stem}.{language}", 2, {}, "unknown field {language}"},
        {"subs/{stem}", 2, {}, "a name holds no folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TempDirectory out;
        const ProgramRun run = RunKelvane({"extract", Fixture("mpeg2_ac3desc_2subs.ts"), "-f", "sup", "--name",
                                           c.pattern, "-o", out.Path().string(), "--quiet"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(FilesUnder(out.Path()), c.files);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(OutputNamesProgramTest, TextAndSupLandBesideTheRecordingByDefault) {
    TempDirectory dir;
    fs::create_directory(dir / "videos");
    fs::copy_file(Fixture("h264_mp2_ac3_dvbsub.ts"), dir / "videos/rec.ts");
    const ProgramRun run = RunKelvane({"extract", dir / "videos/rec.ts", "-f", "sup,png", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> files = {"rec.ts", "rec.html"};
    AddDvbFiles(files, "rec.eng", 3);
    AddIndex(files, "rec");
    EXPECT_EQ(FilesUnder(dir / "videos"), files);
}

TEST(OutputNamesProgramTest, TwoRecordingsShareAFolder) {
    TempDirectory out;
    for (const char* recording : {"h264_mp2_ac3_dvbsub.ts", "mpeg2_latm_dvbsub_192.ts"}) {
        const ProgramRun run =
            RunKelvane({"extract", Fixture(recording), "-f", "png,sup", "-o", out.Path().string(), "--quiet"});
        EXPECT_EQ(run.exitCode, 0) << recording << ": " << run.err;
    }
    std::set<std::string> files = {"h264_mp2_ac3_dvbsub.html", "mpeg2_latm_dvbsub_192.html"};
    AddDvbFiles(files, "h264_mp2_ac3_dvbsub.eng", 3);
    AddDvbFiles(files, "mpeg2_latm_dvbsub_192.fra", 2);
    AddIndex(files, "h264_mp2_ac3_dvbsub");
    AddIndex(files, "mpeg2_latm_dvbsub_192");
    EXPECT_EQ(FilesUnder(out.Path()), files);
    // The same recording again is refused without --force.
    const ProgramRun again =
        RunKelvane({"extract", Fixture("h264_mp2_ac3_dvbsub.ts"), "-f", "png,sup", "-o", out.Path().string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("exists (use --force to overwrite)"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace kelvane::cli::testing
