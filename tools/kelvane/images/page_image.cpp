/*
 * Finds the bounds of a page's visible pixels in one scan, and writes a part of a page to disk as
 * a PNG that is encoded whole in memory and then written in one call.
 */
#include "images/page_image.h"

#include "cli_error.h"
#include "images/png_encoder.h"
#include "output/output_file.h"

namespace kelvane::cli {

PixelBox OpaqueBox(const PageBitmap& page) {
    // Start values lie outside the page, so the first visible pixel replaces all four; right still
    // at -1 means none was found.
    int32_t left = page.width, right = -1, top = page.height, bottom = -1;
    for (int32_t y = 0; y < page.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
        for (int32_t x = 0; x < page.width; ++x) {
            if (AlphaOf(row[x]) == 0) continue;
            left = x < left ? x : left;
            right = x > right ? x : right;
            top = y < top ? y : top;
            // Rows come in ascending order, so the latest row with a visible pixel is the lowest.
            bottom = y;
        }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void WritePng(PngEncoder& encoder, const std::string& path, const PageBitmap& page, const PixelBox& box,
              bool overwrite) {
    // Tested before the OutputFile is made, so a bad box throws without touching the path.
    if (!BoxInPage(page, box)) throw CliError("no image to write to " + path);
    OutputFile file(path, overwrite);
    if (!encoder.Encode(page, box)) throw CliError("cannot write " + path);
    file.Write(encoder.Bytes().data(), encoder.Bytes().size());
    file.Close();
}

void WritePng(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite) {
    PngEncoder encoder;
    WritePng(encoder, path, page, box, overwrite);
}

}  // namespace kelvane::cli
