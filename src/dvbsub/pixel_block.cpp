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

// The pixel of every code of each string type in the block's CLUT, looked
// up once per sub-block instead of once per run; the 256 of the 8-bit
// strings only when the block has one.
class StringColours {
public:
    explicit StringColours(const ClutRecord& clut) : clut_(clut) {
        for (uint8_t code = 0; code < 4; ++code) twoBit[code] = SubtitleDecoder::LookUpColour(clut, code, 2);
        for (uint8_t code = 0; code < 16; ++code) fourBit[code] = SubtitleDecoder::LookUpColour(clut, code, 4);
    }

    const uint32_t (&EightBit())[256] {
        if (!eightBitReady_) {
            for (int code = 0; code < 256; ++code) {
                eightBit_[code] = SubtitleDecoder::LookUpColour(clut_, static_cast<uint8_t>(code), 8);
            }
            eightBitReady_ = true;
        }
        return eightBit_;
    }

    uint32_t twoBit[4];
    uint32_t fourBit[16];

private:
    const ClutRecord& clut_;
    bool eightBitReady_ = false;
    uint32_t eightBit_[256];
};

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
    PixelCodeReader reader(segment, segmentLength, blockStart);
    StringColours colours(clut);
    PixelLine line{lineBuffer_, bitmapWidth, 0};
    int32_t lineNumber = firstLine;
    while (reader.ByteIndex() < blockEnd) {
        uint32_t dataType = reader.ReadBits(8);
        switch (dataType) {
        case k2BitString:
            Read2BitPixelString(reader, colours.twoBit, line);
            reader.SkipBits((8 - reader.BitIndex()) % 8);
            break;
        case k4BitString:
            Read4BitPixelString(reader, colours.fourBit, line);
            if (reader.BitIndex() != 0) reader.SkipBits(4);
            break;
        case k8BitString:
            Read8BitPixelString(reader, colours.EightBit(), line);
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
    if (first >= last) return;
    uint32_t* row = bitmap.get() + static_cast<size_t>(y) * bitmapWidth;
    const uint32_t* from = line + (first - x);
    if (greyscaleOutput) {
        std::transform(from, from + (last - first), row + first, Grey);
    } else {
        std::copy_n(from, last - first, row + first);
    }
}

}  // namespace kelvane
