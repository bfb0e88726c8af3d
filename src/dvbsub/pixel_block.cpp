// Pixel-data sub-blocks of object data (EN 300 743 7.2.5.1): items of
// pixel-code strings, map tables and end-of-line codes, written a line at a
// time into region stores.
#include "dvbsub/pixel_block.h"

#include <algorithm>
#include <cstring>

#include "dvbsub/default_cluts.h"
#include "dvbsub/pixel_strings.h"

namespace kelvane {
namespace {

enum DataType : uint32_t {
    k2BitString = 0x10,
    k4BitString = 0x11,
    k8BitString = 0x12,
    k2To4MapTable = 0x20,
    k2To8MapTable = 0x21,
    k4To8MapTable = 0x22,
    kEndOfObjectLine = 0xF0,
};

// The 8-bit code that a region store keeps for each code of the 2- and
// 4-bit strings: the code that the store's look-up (by the size of its
// CLUT) takes to the entry the map table names. The default map tables
// give one code for every depth; a map-table item of the block changes
// those of the region's depth from where it stands to the end of the block:
// 2_to_4 in 4-bit regions, 2_to_8 and 4_to_8 in 8-bit regions.
struct StringCodes {
    StringCodes() {
        for (uint8_t code = 0; code < 4; ++code) twoBit[code] = Map2To8(code);
        for (uint8_t code = 0; code < 16; ++code) fourBit[code] = Map4To8(code);
    }

    uint8_t twoBit[4];
    uint8_t fourBit[16];
};

struct IdentityCodes {
    IdentityCodes() {
        for (int code = 0; code < 256; ++code) eightBit[code] = static_cast<uint8_t>(code);
    }

    uint8_t eightBit[256];
};

const IdentityCodes kIdentity;

constexpr uint8_t kDepth4Bit = 2;
constexpr uint8_t kDepth8Bit = 3;

void ReadMapTable(PixelCodeReader& reader, uint32_t dataType, uint8_t depth, StringCodes& codes) {
    switch (dataType) {
    case k2To4MapTable:
        for (uint8_t& code : codes.twoBit) {
            const uint8_t entry = static_cast<uint8_t>(reader.ReadBits(4));
            if (depth == kDepth4Bit) code = Map4To8(entry);
        }
        break;
    case k2To8MapTable:
        for (uint8_t& code : codes.twoBit) {
            const uint8_t entry = static_cast<uint8_t>(reader.ReadBits(8));
            if (depth == kDepth8Bit) code = entry;
        }
        break;
    default:
        for (uint8_t& code : codes.fourBit) {
            const uint8_t entry = static_cast<uint8_t>(reader.ReadBits(8));
            if (depth == kDepth8Bit) code = entry;
        }
        break;
    }
}

}  // namespace

// A pixel-code string ends at its end code, or as soon as its line reaches
// the object's width; the bits after it up to the byte boundary are its
// stuffing. Where a data_type is due, a byte that is none of 0x10, 0x11,
// 0x12, 0x20, 0x21, 0x22 and 0xF0 is passed over. So an end code after a
// full line (00 00, or the 00 of 00 F0) and a lost or stray byte between
// items lead on to the next item of the line, or to the next line, and a
// string that a stray byte throws off ends at the width at the latest.
// Lines are cut at the edges of each store; the pixels of a line that the
// block's end leaves without its end-of-line code are dropped.
FieldLines DecodePixelBlock(const PixelBlock& block, const ObjectPlacement* placements, int count, int32_t firstLine,
                            int32_t firstWritten, bool keepCodeOne, uint8_t* lineBuffer, PixelWork& work) {
    const ObjectPlacement& first = placements[0];
    const int32_t width = first.store->Width() - first.x;
    const int64_t blockEnd = int64_t{block.start} + block.length;
    StringCodes codes;
    PixelCodeReader reader(block.segment, block.segmentLength, block.start);
    PixelLine line{lineBuffer, width, 0};
    int32_t lines = 0;
    // Where code 1 keeps the store's pixel, the line starts as the row it
    // goes to.
    auto startLine = [&] {
        line.count = 0;
        const int32_t row = first.y + firstLine + 2 * lines;
        if (keepCodeOne && row < first.store->Height()) std::memcpy(lineBuffer, first.store->Row(row) + first.x, width);
    };
    startLine();
    while (reader.ByteIndex() < blockEnd) {
        const uint32_t dataType = reader.ReadBits(8);
        switch (dataType) {
        case k2BitString:
            Read2BitPixelString(reader, codes.twoBit, keepCodeOne, line);
            reader.SkipBits((8 - reader.BitIndex()) % 8);
            break;
        case k4BitString:
            Read4BitPixelString(reader, codes.fourBit, keepCodeOne, line);
            if (reader.BitIndex() != 0) reader.SkipBits(4);
            break;
        case k8BitString: Read8BitPixelString(reader, kIdentity.eightBit, keepCodeOne, line); break;
        case k2To4MapTable:
        case k2To8MapTable:
        case k4To8MapTable: ReadMapTable(reader, dataType, first.depth, codes); break;
        case kEndOfObjectLine:
            if (lines >= firstWritten) {
                for (int i = 0; i < count; ++i) {
                    const ObjectPlacement& p = placements[i];
                    if (work.Take(std::min(line.count, p.store->Width())))
                        p.store->WriteLine(p.x, p.y + firstLine + 2 * lines, lineBuffer, line.count);
                }
            }
            ++lines;
            startLine();
            break;
        default: break;
        }
        // Whatever needed bits past the segment ends the block; the
        // unfinished line is dropped.
        if (reader.PastEnd()) return FieldLines{lines, true};
    }
    return FieldLines{lines, blockEnd > block.segmentLength};
}

}  // namespace kelvane
