#include "images/page_image.h"

#include "cli_error.h"
#include "output/output_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace kelvane::cli {

PixelBox OpaqueBox(const PageBitmap& page) {
    int32_t left = page.width, right = -1, top = page.height, bottom = -1;
    for (int32_t y = 0; y < page.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
        for (int32_t x = 0; x < page.width; ++x) {
            if (AlphaOf(row[x]) == 0) continue;
            left = x < left ? x : left;
            right = x > right ? x : right;
            top = y < top ? y : top;
            bottom = y;
        }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

namespace {

std::vector<uint8_t> RgbaRow(const PageBitmap& page, const PixelBox& box, int32_t y) {
    std::vector<uint8_t> row(static_cast<size_t>(box.width) * 4, 0);
    const uint32_t* source = page.pixels + static_cast<size_t>(box.y + y) * page.width + box.x;
    for (int32_t x = 0; x < box.width; ++x) {
        uint32_t pixel = source[x];
        if (AlphaOf(pixel) == 0) continue;
        uint8_t* out = &row[static_cast<size_t>(x) * 4];
        out[0] = RedOf(pixel);
        out[1] = GreenOf(pixel);
        out[2] = BlueOf(pixel);
        out[3] = AlphaOf(pixel);
    }
    return row;
}

constexpr int kPngLevel = 3;

// Runs libpng on an open file; false when libpng reported an error.
bool EncodePng(FILE* file, const PageBitmap& page, const PixelBox& box) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Rows are made before libpng may long-jump, so no destructor is skipped.
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < box.height; ++y) rows.push_back(RgbaRow(page, box, y));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(box.width), static_cast<png_uint_32>(box.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pages are flat colours: no row filter and zlib level 3 give smaller
    // files than libpng's adaptive filters, in a fraction of the time
    // (kelvane_png_bench).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kPngLevel);
    png_write_info(png, info);
    for (std::vector<uint8_t>& row : rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WritePng(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite) {
    if (!BoxInPage(page, box)) throw CliError("no image to write to " + path);
    OutputFile file(path, overwrite);
    if (!EncodePng(file.Get(), page, box)) throw CliError("cannot write " + path);
    file.Close();
}

}  // namespace kelvane::cli
