// Size and encoding time of the kelvane host's page images at each colour
// type and zlib setting: every shown page of the fixture streams, and the
// first pages of an HD stream of the bench (kelvane_make_stream --hd) when
// one is given, each cut to its shown box as the host writes it, encoded in
// memory by the host's encoder (no disk time). The host writes what the
// table's marked row supports.
//
//   kelvane_png_bench FIXTURES_DIR [ROUNDS] [HD_STREAM]   default 15 rounds, median time
#include "extraction/next_subtitle.h"
#include "images/page_image.h"
#include "images/png_encoder.h"
#include "kelvane_module.h"
#include "wide_path.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane::bench {
namespace {

constexpr size_t kHdPages = 40;

struct Page {
    std::vector<uint32_t> pixels;  // the shown box, page pixels
    int32_t width = 0;
    int32_t height = 0;
};

std::vector<Page> ShownPages(const std::string& path, uint16_t pid, size_t most) {
    std::vector<Page> pages;
    cli::ExtractorHandle extractor = cli::CreateExtractor();
    if (extractor->OpenFile(WidePath(path).c_str()) != S_OK || FAILED(extractor->ScanFile()) ||
        FAILED(extractor->AddSubtitleStream(pid, 0, 0)))
        throw std::runtime_error("cannot read " + path);
    while (pages.size() < most) {
        const cli::NextSubtitle next = cli::ReadNextSubtitle(*extractor);
        if (next.result == E_FAIL) break;
        if (next.result != KELVANE_END_OF_DISPLAY_SET || next.pageCleared || !next.bitmap) continue;
        const cli::PageBitmap bitmap{next.bitmap, next.width, next.height};
        const cli::PixelBox box = cli::OpaqueBox(bitmap);
        if (box.Empty()) continue;
        Page page;
        page.width = box.width;
        page.height = box.height;
        for (int32_t y = 0; y < box.height; ++y) {
            const uint32_t* row = bitmap.pixels + size_t(box.y + y) * bitmap.width + box.x;
            page.pixels.insert(page.pixels.end(), row, row + box.width);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

struct Setting {
    const char* name;
    cli::PngSettings png;
};

void Measure(const char* title, const std::vector<Page>& pages, int rounds) {
    size_t pixels = 0;
    for (const Page& page : pages) pixels += size_t(page.width) * page.height;
    std::printf("%s: %zu pages (%zu shown pixels), median of %d rounds\n", title, pages.size(), pixels, rounds);
    std::printf("%-30s %12s %10s %12s\n", "setting", "bytes", "ms", "us/page");
    const cli::PngSettings written = cli::DefaultPngSettings();
    const Setting settings[] = {
        {"RGBA, level 1", {false, false, 1, Z_DEFAULT_STRATEGY}},
        {"RGBA, level 3", {false, false, 3, Z_DEFAULT_STRATEGY}},
        {"RGBA, RLE", {false, false, 3, Z_RLE}},
        {"palette 8-bit, level 1", {true, false, 1, Z_DEFAULT_STRATEGY}},
        {"palette 8-bit, level 3", {true, false, 3, Z_DEFAULT_STRATEGY}},
        {"palette 8-bit, level 6", {true, false, 6, Z_DEFAULT_STRATEGY}},
        {"palette 8-bit, RLE", {true, false, 3, Z_RLE}},
        {"palette packed, level 1", {true, true, 1, Z_DEFAULT_STRATEGY}},
        {"palette packed, level 2", {true, true, 2, Z_DEFAULT_STRATEGY}},
        {"palette packed, level 3", {true, true, 3, Z_DEFAULT_STRATEGY}},
        {"palette packed, level 4", {true, true, 4, Z_DEFAULT_STRATEGY}},
        {"palette packed, level 6", {true, true, 6, Z_DEFAULT_STRATEGY}},
        {"palette packed, level 9", {true, true, 9, Z_DEFAULT_STRATEGY}},
        {"palette packed, RLE", {true, true, 3, Z_RLE}},
    };
    cli::PngEncoder check(written);
    for (const Setting& setting : settings) {
        cli::PngEncoder encoder(setting.png);
        std::vector<double> times;
        size_t bytes = 0;
        for (int round = 0; round < rounds; ++round) {
            bytes = 0;
            auto start = std::chrono::steady_clock::now();
            for (const Page& page : pages) {
                if (!encoder.Encode({page.pixels.data(), page.width, page.height}, {0, 0, page.width, page.height}))
                    throw std::runtime_error("the encoder failed");
                bytes += encoder.Bytes().size();
            }
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        const double ms = times[times.size() / 2];
        const bool marked = setting.png.palette == written.palette && setting.png.packed == written.packed &&
                            setting.png.strategy == written.strategy &&
                            (setting.png.strategy == Z_RLE || setting.png.level == written.level);
        std::printf("%-30s %12zu %10.2f %12.1f%s\n", setting.name, bytes, ms, ms * 1000.0 / double(pages.size()),
                    marked ? "  (written)" : "");
    }
}

}  // namespace
}  // namespace kelvane::bench

int main(int argc, char** argv) {
    using namespace kelvane::bench;
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvane_png_bench FIXTURES_DIR [ROUNDS] [HD_STREAM]\n");
        return 2;
    }
    const std::string fixtures = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::pair<const char*, uint16_t> streams[] = {{"h264_mp2_ac3_dvbsub.ts", 0x103},
                                                        {"mpeg2_ac3desc_2subs.ts", 0x102},
                                                        {"ocr/text_eng.ts", 0x100},
                                                        {"ocr/text_fra.ts", 0x100}};
    try {
        std::vector<Page> pages;
        for (const auto& [file, pid] : streams) {
            std::string path = fixtures + "/" + file;
            if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing fixture " + path);
            for (Page& page : ShownPages(path, pid, SIZE_MAX)) pages.push_back(std::move(page));
        }
        Measure("PNG of the fixture pages", pages, rounds);
        if (argc > 3) {
            // The HD streams of kelvane_make_stream --hd start at PID 0x103.
            std::printf("\n");
            Measure("PNG of HD pages", ShownPages(argv[3], 0x103, kHdPages), rounds);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvane_png_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
