// A part of a page as a PNG file in memory. A part of at most 256 colours
// (every pixel of alpha 0 counting as one, written 0, 0, 0, 0) becomes a
// palette image (colour type 3, the alphas in tRNS), of 1, 2, 4 or 8 bits a
// pixel as its colours allow; a part of more colours an 8-bit RGBA image.
// Both decode to the same RGBA pixels. Rows are not filtered (pages are flat
// colours: the filters that help photographs only add work and bytes) and
// the image data is one IDAT chunk. The encoder keeps its buffers and its
// zlib stream from one page to the next; one encoder serves one thread.
#pragma once

#include "images/box_palette.h"
#include "images/page_image.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace kelvane::cli {

struct PngSettings {
    bool palette = true;  // false: always RGBA
    bool packed = true;   // palettes of up to 16 entries in fewer bits a pixel
    int level;            // zlib's compression level
    int strategy;         // zlib's strategy (Z_DEFAULT_STRATEGY, Z_RLE, ...)
};

// What the command writes (kelvane_png_bench measures the others).
PngSettings DefaultPngSettings();

class PngEncoder {
public:
    // Throws std::bad_alloc when zlib cannot have its working memory (about
    // 270 KB, held as long as the encoder).
    explicit PngEncoder(const PngSettings& settings = DefaultPngSettings());
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // Encodes `box` of `page`; the box must lie within the page. False when
    // memory runs out or zlib fails.
    bool Encode(const PageBitmap& page, const PixelBox& box);
    // The file of the last Encode() that succeeded.
    std::span<const uint8_t> Bytes() const { return {buffer_.data(), size_}; }

private:
    // The image data, rows of `depth` bits a pixel (0: RGBA), compressed.
    bool Deflate(const PageBitmap& page, const PixelBox& box, int depth);
    bool Compress(const uint8_t* data, size_t size, int flush);
    // Room for `size` more bytes after the first size_.
    uint8_t* Room(size_t size);
    void Put(std::initializer_list<uint8_t> bytes);
    void Put32(uint32_t value);
    size_t StartChunk(const char (&type)[5]);
    void EndChunk(size_t start);

    PngSettings settings_;
    void* stream_;  // zlib's z_stream, kept from page to page
    BoxPalette palette_;
    std::vector<uint8_t> row_;     // the filter byte and one row of RGBA or packed indices
    std::vector<uint8_t> buffer_;  // grows, never shrinks: the file is its first size_ bytes
    size_t size_ = 0;
};

}  // namespace kelvane::cli
