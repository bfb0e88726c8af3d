// Size and encoding time of the kelvane host's page images at each PNG
// filter choice and zlib level: every shown page of the fixture streams,
// cut to its shown box as the host writes it, encoded in memory (no disk
// time). The host's writer uses the settings this table supports.
//
//   kelvane_png_bench FIXTURES_DIR [ROUNDS]   default 15 rounds, median time
#include "extraction/next_subtitle.h"
#include "images/page_image.h"
#include "kelvane_module.h"
#include "wide_path.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane::bench {
namespace {

struct Page {
    std::vector<uint8_t> rgba;  // the shown box, 8-bit RGBA rows
    int32_t width = 0;
    int32_t height = 0;
};

std::vector<Page> ShownPages(const std::string& path, uint16_t pid) {
    std::vector<Page> pages;
    cli::ExtractorHandle extractor = cli::CreateExtractor();
    if (extractor->OpenFile(WidePath(path).c_str()) != S_OK || FAILED(extractor->ScanFile()) ||
        FAILED(extractor->AddSubtitleStream(pid, 0, 0)))
        throw std::runtime_error("cannot read " + path);
    for (;;) {
        const cli::NextSubtitle next = cli::ReadNextSubtitle(*extractor);
        if (next.result == E_FAIL) break;
        if (next.result != KELVANE_END_OF_DISPLAY_SET || next.pageCleared || !next.bitmap) continue;
        const uint32_t* bitmap = next.bitmap;
        const int32_t width = next.width, height = next.height;
        cli::PageBitmap bitmapView{bitmap, width, height};
        cli::PixelBox box = cli::OpaqueBox(bitmapView);
        if (box.Empty()) continue;
        Page page;
        page.width = box.width;
        page.height = box.height;
        for (int32_t y = 0; y < box.height; ++y) {
            for (int32_t x = 0; x < box.width; ++x) {
                uint32_t pixel = bitmap[size_t(box.y + y) * width + box.x + x];
                bool shown = cli::AlphaOf(pixel) != 0;
                page.rgba.push_back(shown ? cli::RedOf(pixel) : 0);
                page.rgba.push_back(shown ? cli::GreenOf(pixel) : 0);
                page.rgba.push_back(shown ? cli::BlueOf(pixel) : 0);
                page.rgba.push_back(cli::AlphaOf(pixel));
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// -1 for libpng's default filter choice (adaptive) and level.
size_t Encode(const Page& page, int filters, int level, std::vector<uint8_t>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed");
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, png_uint_32(page.width), png_uint_32(page.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    if (level >= 0) png_set_compression_level(png, level);
    png_write_info(png, info);
    for (int32_t y = 0; y < page.height; ++y) png_write_row(png, page.rgba.data() + size_t(y) * page.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.size();
}

struct Setting {
    const char* name;
    int filters;
    int level;
};

}  // namespace
}  // namespace kelvane::bench

int main(int argc, char** argv) {
    using namespace kelvane::bench;
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvane_png_bench FIXTURES_DIR [ROUNDS]\n");
        return 2;
    }
    const std::string fixtures = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::pair<const char*, uint16_t> streams[] = {{"h264_mp2_ac3_dvbsub.ts", 0x103},
                                                        {"mpeg2_ac3desc_2subs.ts", 0x102},
                                                        {"ocr/text_eng.ts", 0x100},
                                                        {"ocr/text_fra.ts", 0x100}};
    std::vector<Page> pages;
    try {
        for (const auto& [file, pid] : streams) {
            std::string path = fixtures + "/" + file;
            if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing fixture " + path);
            for (Page& page : ShownPages(path, pid)) pages.push_back(std::move(page));
        }
        size_t pixels = 0;
        for (const Page& page : pages) pixels += size_t(page.width) * page.height;
        std::printf("PNG of %zu fixture pages (%zu shown pixels), median of %d rounds\n", pages.size(), pixels, rounds);
        std::printf("%-22s %12s %10s %12s\n", "setting", "bytes", "ms", "us/page");
        const Setting settings[] = {
            {"adaptive, level 6", -1, -1},         {"adaptive, level 1", -1, 1},
            {"none, level 1", PNG_FILTER_NONE, 1}, {"none, level 2", PNG_FILTER_NONE, 2},
            {"none, level 3", PNG_FILTER_NONE, 3}, {"none, level 4", PNG_FILTER_NONE, 4},
            {"none, level 5", PNG_FILTER_NONE, 5}, {"none, level 6", PNG_FILTER_NONE, 6},
            {"none, level 9", PNG_FILTER_NONE, 9},
        };
        std::vector<uint8_t> out;
        for (const Setting& setting : settings) {
            std::vector<double> times;
            size_t bytes = 0;
            for (int round = 0; round < rounds; ++round) {
                bytes = 0;
                auto start = std::chrono::steady_clock::now();
                for (const Page& page : pages) bytes += Encode(page, setting.filters, setting.level, out);
                times.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            double ms = times[times.size() / 2];
            std::printf("%-22s %12zu %10.2f %12.1f\n", setting.name, bytes, ms, ms * 1000.0 / double(pages.size()));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvane_png_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
