/*
 * Turns a box of page pixels into a PNG held in one growing byte buffer. Encode() first tries to
 * index the colours of the box, then appends the signature and the chunks in file order. A chunk
 * is opened with a length of 0 and closed by patching in the real length and appending its CRC.
 * Rows are built one at a time in row_ and fed to a zlib stream that is reset for each image and
 * writes straight into the buffer. The buffer may move whenever Room() grows it, so chunk
 * positions are kept as offsets and not as pointers.
 */
#include "images/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kelvane::cli {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColourPalette = 3;
constexpr uint8_t kColourRgba = 6;
constexpr uint8_t kFilterNone = 0;

// The smallest depth PNG allows that can number the entries: 2 entries take 1 bit, 3 take 2, 5
// take 4 and 17 take 8.
int BitDepth(size_t entries, bool packed) {
    if (!packed || entries > 16) return 8;
    return entries > 4 ? 4 : entries > 2 ? 2 : 1;
}

// Indices of one a byte packed `depth` bits each (1, 2 or 4), leftmost pixel
// in the high bits, the last byte padded with 0.
template <int depth>
void Pack(const uint8_t* in, int32_t width, uint8_t* out) {
    constexpr int32_t perByte = 8 / depth;
    const int32_t whole = width / perByte;
    for (int32_t i = 0; i < whole; ++i) {
        uint8_t byte = 0;
        // With depth 2 the indices 1, 2, 3, 0 become 01 10 11 00, which is 0x6C.
        for (int32_t k = 0; k < perByte; ++k) byte = static_cast<uint8_t>(byte << depth | in[i * perByte + k]);
        out[i] = byte;
    }
    // When the width fills its bytes exactly, out[whole] would lie past the end of the row.
    if (whole * perByte == width) return;
    uint8_t byte = 0;
    for (int32_t k = 0; k < perByte; ++k) {
        // A row of 5 indices at depth 2 has one whole byte; the second holds in[4] in its top two
        // bits and zeros below.
        const int32_t x = whole * perByte + k;
        byte = static_cast<uint8_t>(byte << depth | (x < width ? in[x] : 0));
    }
    out[whole] = byte;
}

void PackRow(const uint8_t* in, int32_t width, int depth, uint8_t* out) {
    if (depth == 8) std::memcpy(out, in, static_cast<size_t>(width));
    if (depth == 4) Pack<4>(in, width, out);
    if (depth == 2) Pack<2>(in, width, out);
    if (depth == 1) Pack<1>(in, width, out);
}

void RgbaRow(const uint32_t* pixels, int32_t width, uint8_t* out) {
    for (int32_t x = 0; x < width; ++x, out += 4) {
        const uint32_t pixel = AlphaOf(pixels[x]) != 0 ? pixels[x] : 0;
        out[0] = RedOf(pixel);
        out[1] = GreenOf(pixel);
        out[2] = BlueOf(pixel);
        out[3] = AlphaOf(pixel);
    }
}

z_stream& Stream(void* stream) { return *static_cast<z_stream*>(stream); }

}  // namespace

PngSettings DefaultPngSettings() { return PngSettings{true, true, 3, Z_DEFAULT_STRATEGY}; }

PngEncoder::PngEncoder(const PngSettings& settings) : settings_(settings), stream_(new z_stream{}) {
    // The whole 32 KiB window and zlib's usual memory level: the memory held
    // is the same whatever the pages.
    const int result = deflateInit2(&Stream(stream_), settings.level, Z_DEFLATED, 15, 8, settings.strategy);
    if (result == Z_OK) return;
    // The destructor does not run when the constructor throws, so the stream is released here.
    delete &Stream(stream_);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    throw std::invalid_argument("zlib refuses the PNG compression settings");
}

PngEncoder::~PngEncoder() {
    // deflateEnd() frees the state that hangs off the z_stream, so it has to come before the
    // delete.
    deflateEnd(&Stream(stream_));
    delete &Stream(stream_);
}

uint8_t* PngEncoder::Room(size_t size) {
    // size_ never exceeds the buffer's size, so the subtraction cannot wrap. At least doubling
    // keeps repeated small appends from copying the buffer each time. The pointer returned holds
    // only until the next growth, and the caller advances size_ itself.
    if (buffer_.size() - size_ < size) buffer_.resize(std::max(size_ + size, buffer_.size() * 2));
    return buffer_.data() + size_;
}

void PngEncoder::Put(std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), Room(bytes.size()));
    size_ += bytes.size();
}

void PngEncoder::Put32(uint32_t value) {
    Put({static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
         static_cast<uint8_t>(value)});
}

size_t PngEncoder::StartChunk(const char (&type)[5]) {
    const size_t start = size_;
    Put32(0);  // the length, set by EndChunk()
    Put({static_cast<uint8_t>(type[0]), static_cast<uint8_t>(type[1]), static_cast<uint8_t>(type[2]),
         static_cast<uint8_t>(type[3])});
    return start;
}

void PngEncoder::EndChunk(size_t start) {
    // The 8 bytes are the length field and the type, which the length does not count: after IHDR's
    // 13 data bytes, size_ - start is 21 and the length 13.
    const size_t length = size_ - start - 8;
    for (int i = 0; i < 4; ++i) buffer_[start + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    // The CRC covers the type and the data but not the length field, hence start + 4 and length +
    // 4.
    Put32(static_cast<uint32_t>(crc32_z(0, buffer_.data() + start + 4, length + 4)));
}

bool PngEncoder::Encode(const PageBitmap& page, const PixelBox& box) {
    try {
        // Dropping the size keeps the memory for reuse, but the previous file is gone from here
        // on, even if this call fails.
        size_ = 0;
        palette_.Clear();
        const bool indexed = settings_.palette && palette_.Add(page, box);
        const int depth = indexed ? BitDepth(palette_.Size(), settings_.packed) : 8;
        std::copy(std::begin(kSignature), std::end(kSignature), Room(sizeof kSignature));
        size_ += sizeof kSignature;
        size_t start = StartChunk("IHDR");
        Put32(static_cast<uint32_t>(box.width));
        Put32(static_cast<uint32_t>(box.height));
        // Bit depth, colour type, deflate, adaptive filtering (each row's
        // filter byte, here always none), no interlace.
        Put({static_cast<uint8_t>(depth), indexed ? kColourPalette : kColourRgba, 0, 0, 0});
        EndChunk(start);
        if (indexed) {
            start = StartChunk("PLTE");
            size_t alphas = 0;  // entries up to the last that is not opaque
            for (size_t i = 0; i < palette_.Size(); ++i) {
                const uint32_t colour = palette_.Colour(i);
                Put({RedOf(colour), GreenOf(colour), BlueOf(colour)});
                // Entries past the end of tRNS count as opaque, so trailing ones can be left out:
                // alphas 0, 255, 128, 255 leave alphas at 3, and three bytes are written.
                if (AlphaOf(colour) != 0xFF) alphas = i + 1;
            }
            EndChunk(start);
            start = StartChunk("tRNS");
            for (size_t i = 0; i < alphas; ++i) Put({AlphaOf(palette_.Colour(i))});
            EndChunk(start);
        }
        start = StartChunk("IDAT");
        if (!Deflate(page, box, indexed ? depth : 0)) return false;
        EndChunk(start);
        EndChunk(StartChunk("IEND"));
        return true;
    } catch (const std::bad_alloc&) {
        // A buffer that could not grow is reported like a zlib failure; what was appended so far
        // is no usable file.
        return false;
    }
}

bool PngEncoder::Deflate(const PageBitmap& page, const PixelBox& box, int depth) {
    // Packed rows round up to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives
    // 2.
    const size_t rowBytes = depth == 0 ? static_cast<size_t>(box.width) * 4
                                       : (static_cast<size_t>(box.width) * static_cast<size_t>(depth) + 7) / 8;
    if (row_.size() < rowBytes + 1) row_.resize(rowBytes + 1);
    // Set once for all rows, because both row writers start at the byte after it.
    row_[0] = kFilterNone;
    // A reset starts a new zlib stream but keeps the memory and settings, and also clears what a
    // failed image left behind.
    if (deflateReset(&Stream(stream_)) != Z_OK) return false;
    for (int32_t y = 0; y < box.height; ++y) {
        // Page pixels are stepped by the page's width and offset by the box, while the palette's
        // indices are stepped by the box's width alone.
        if (depth == 0)
            RgbaRow(page.pixels + static_cast<size_t>(box.y + y) * static_cast<size_t>(page.width) + box.x, box.width,
                    row_.data() + 1);
        else
            PackRow(palette_.Indices() + static_cast<size_t>(y) * static_cast<size_t>(box.width), box.width, depth,
                    row_.data() + 1);
        if (!Compress(row_.data(), rowBytes + 1, Z_NO_FLUSH)) return false;
    }
    // zlib may hold output back until it is told to finish, so the image data is complete only
    // after this call.
    return Compress(nullptr, 0, Z_FINISH);
}

bool PngEncoder::Compress(const uint8_t* data, size_t size, int flush) {
    z_stream& stream = Stream(stream_);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    for (;;) {
        // Room for all this input can give, so that one call takes it.
        const size_t room = deflateBound(&stream, static_cast<uLong>(size));
        stream.next_out = Room(room);
        stream.avail_out = static_cast<uInt>(room);
        const int result = deflate(&stream, flush);
        size_ += room - stream.avail_out;
        if (result == Z_STREAM_END) return true;
        // Z_BUF_ERROR only says that no progress was possible with the space given, so the loop
        // goes on with fresh room.
        if (result != Z_OK && result != Z_BUF_ERROR) return false;
        // Consumed input is enough for a row, but a finishing call must go on until Z_STREAM_END,
        // or the end of the stream would be missing.
        if (flush == Z_NO_FLUSH && stream.avail_in == 0) return true;
    }
}

}  // namespace kelvane::cli
