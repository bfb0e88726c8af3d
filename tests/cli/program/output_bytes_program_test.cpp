// The .sup files and page images of every fixture keep their bytes and
// pixels from one version of the command to the next: a change of how pages
// are read (boxes, regions, palettes) must not change what is written.
#include "png_reader.h"
#include "program_runner.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;

uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t hash = 0xCBF29CE484222325ULL) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001B3ULL;
    return hash;
}

uint64_t BytesDigest(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Fnv1a(bytes.data(), bytes.size());
}

// The .sup's bytes; the image's size and RGBA pixels (not its compression).
uint64_t Digest(const fs::path& path) {
    if (path.extension() == ".png") {
        const RgbaImage image = ReadPng(path.string());
        EXPECT_TRUE(image.ok) << path;
        const uint32_t size[2] = {image.width, image.height};
        return Fnv1a(image.rgba.data(), image.rgba.size(), Fnv1a(reinterpret_cast<const uint8_t*>(size), sizeof size));
    }
    return BytesDigest(path);
}

struct KnownOutput {
    const char* fixture;
    const char* file;
    uint64_t digest;
};

// Written by the command before its page scans were bounded by the regions.
const KnownOutput kKnown[] = {
#include "output_digests.inc"
};

TEST(OutputBytesProgramTest, EveryFixtureWritesWhatItWrote) {
    std::string fixture;
    TempDirectory dir;
    for (const KnownOutput& known : kKnown) {
        const fs::path out = dir.Path() / known.fixture;
        if (known.fixture != fixture) {
            fixture = known.fixture;
            const std::string input =
                fs::exists(Fixture(fixture + ".ts")) ? Fixture(fixture + ".ts") : Fixture("ocr/" + fixture + ".ts");
            const ProgramRun run = RunKelvane({"extract", "--quiet", "-f", "png,sup", "-o", out.string(), input});
            ASSERT_EQ(run.exitCode, 0) << fixture << ": " << run.err;
        }
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(Digest(out / known.file)));
        EXPECT_EQ(Digest(out / known.file), known.digest) << known.fixture << " " << known.file << " is now " << text;
    }
}

// Pages encoded on the decoding thread (-j 1) and by threads of their own
// (-j 4) make the same files, byte for byte: the page images (of -f png and
// of the BDN folders), the .sup files and the BDN XML.
TEST(OutputBytesProgramTest, OneCpuWritesWhatSeveralWrite) {
    TempDirectory dir;
    std::string fixture;
    for (const KnownOutput& known : kKnown) {
        if (known.fixture == fixture) continue;
        fixture = known.fixture;
        const std::string input =
            fs::exists(Fixture(fixture + ".ts")) ? Fixture(fixture + ".ts") : Fixture("ocr/" + fixture + ".ts");
        for (const char* jobs : {"1", "4"}) {
            const ProgramRun run = RunKelvane({"extract", "--quiet", "-f", "png,sup,bdn", "-j", jobs, "-o",
                                               (dir.Path() / jobs / fixture).string(), input});
            ASSERT_EQ(run.exitCode, 0) << fixture << " -j " << jobs << ": " << run.err;
        }
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path() / "1" / fixture)) {
            if (!entry.is_regular_file()) continue;
            const fs::path other = dir.Path() / "4" / fixture / fs::relative(entry.path(), dir.Path() / "1" / fixture);
            ASSERT_TRUE(fs::exists(other)) << other;
            const fs::path extension = entry.path().extension();
            if (extension != ".png" && extension != ".sup" && extension != ".xml") continue;
            EXPECT_EQ(BytesDigest(entry.path()), BytesDigest(other)) << entry.path();
            ++files;
        }
        EXPECT_GT(files, 1u) << fixture;
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
