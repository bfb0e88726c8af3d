// Pixel-data sub-blocks of object data (EN 300 743 7.2.5.1): items of
// pixel-code strings, map tables and end-of-line codes, drawn a line at a
// time into the page bitmap.
#include <algorithm>

#include "dvbsub/pixel_strings.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

enum DataType : uint32_t {
    kSkipped = 0x00,
    k2BitString = 0x10,
    k4BitString = 0x11,
    k8BitString = 0x12,
    k2To4MapTable = 0x20,
    k2To8MapTable = 0x21,
    k4To8MapTable = 0x22,
    kEndOfObjectLine = 0xF0,
};

uint32_t Grey(uint32_t pixel) {
    uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    uint32_t g = std::min(31 * red / 100 + 59 * green / 100 + 11 * blue / 100, 255u);
    return (pixel & 0xFF000000u) | (g << 16) | (g << 8) | g;
}

}  // namespace

// Map-table items are read and passed over: codes are always mapped through
// the default map tables.
void SubtitleDecoder::DecodePixelBlock(const uint8_t* segment, int32_t segmentLength,
                                       int32_t blockStart, int32_t blockLength,
                                       const PageRegion& placement, const ClutRecord& clut,
                                       const RegionObject& object, int32_t firstLine) {
    int32_t x = windowLeft + placement.horizontalAddress + object.horizontalPosition;
    int32_t y0 = windowTop + placement.verticalAddress + object.verticalPosition;
    int64_t blockEnd = int64_t{blockStart} + blockLength;
    BitReader reader(segment, segmentLength, blockStart, 0);
    PixelLine line{lineBuffer_, bitmapWidth, 0};
    int32_t lineNumber = firstLine;
    while (reader.byteIndex < blockEnd) {
        uint32_t dataType = reader.ReadBits(8);
        switch (dataType) {
        case k2BitString:
            Read2BitPixelString(reader, clut, line);
            reader.SkipBits((8 - reader.bitIndex) % 8);
            break;
        case k4BitString:
            Read4BitPixelString(reader, clut, line);
            if (reader.bitIndex != 0) reader.SkipBits(4);
            break;
        case k8BitString:
            Read8BitPixelString(reader, clut, line);
            break;
        case k2To4MapTable:
            reader.SkipBits(16);
            break;
        case k2To8MapTable:
            reader.SkipBits(32);
            break;
        case k4To8MapTable:
            reader.SkipBits(128);
            break;
        case kEndOfObjectLine:
            if (line.count < bitmapWidth) RenderLine(lineBuffer_, line.count, y0 + lineNumber, x);
            lineNumber += 2;
            line.count = 0;
            break;
        case kSkipped:
            break;
        default:
            return;
        }
        // Whatever needed bits past the segment ends the block; the
        // unfinished line is dropped.
        if (reader.PastEnd()) return;
    }
}

void SubtitleDecoder::RenderLine(const uint32_t* line, int32_t count, int32_t y, int32_t x) {
    if (y < 0 || y >= bitmapHeight) return;
    int64_t first = std::max<int64_t>(x, 0);
    int64_t last = std::min<int64_t>(int64_t{x} + count, bitmapWidth);
    uint32_t* row = bitmap.get() + static_cast<size_t>(y) * bitmapWidth;
    for (int64_t column = first; column < last; ++column) {
        uint32_t pixel = line[column - x];
        row[column] = greyscaleOutput ? Grey(pixel) : pixel;
    }
}

}  // namespace kelvane
