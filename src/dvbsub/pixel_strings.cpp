// Run-length grammars of EN 300 743 7.2.5.2 (2-bit), 7.2.5.3 (4-bit) and
// 7.2.5.4 (8-bit) pixel code strings. Bits past the end of the data read as
// zero, which every grammar takes as its end-of-string code.
#include "dvbsub/pixel_strings.h"

#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

void Append(PixelLine& line, const ClutRecord& clut, uint32_t code, int codeBits, uint32_t run) {
    line.Append(SubtitleDecoder::LookUpColour(clut, static_cast<uint8_t>(code), codeBits),
                static_cast<int32_t>(run));
}

}  // namespace

void Read2BitPixelString(BitReader& reader, const ClutRecord& clut, PixelLine& line) {
    while (true) {
        uint32_t code = reader.ReadBits(2);
        if (code != 0) {
            Append(line, clut, code, 2, 1);
        } else if (reader.ReadBit() == 1) {
            uint32_t run = reader.ReadBits(3) + 3;
            Append(line, clut, reader.ReadBits(2), 2, run);
        } else if (reader.ReadBit() == 1) {
            Append(line, clut, 0, 2, 1);
        } else {
            switch (reader.ReadBits(2)) {
            case 0:
                return;
            case 1:
                Append(line, clut, 0, 2, 2);
                break;
            case 2: {
                uint32_t run = reader.ReadBits(4) + 12;
                Append(line, clut, reader.ReadBits(2), 2, run);
                break;
            }
            default: {
                uint32_t run = reader.ReadBits(8) + 29;
                Append(line, clut, reader.ReadBits(2), 2, run);
                break;
            }
            }
        }
    }
}

void Read4BitPixelString(BitReader& reader, const ClutRecord& clut, PixelLine& line) {
    while (true) {
        uint32_t code = reader.ReadBits(4);
        if (code != 0) {
            Append(line, clut, code, 4, 1);
        } else if (reader.ReadBit() == 0) {
            uint32_t run = reader.ReadBits(3);
            if (run == 0) return;
            Append(line, clut, 0, 4, run + 2);
        } else if (reader.ReadBit() == 0) {
            uint32_t run = reader.ReadBits(2) + 4;
            Append(line, clut, reader.ReadBits(4), 4, run);
        } else {
            switch (reader.ReadBits(2)) {
            case 0:
                Append(line, clut, 0, 4, 1);
                break;
            case 1:
                Append(line, clut, 0, 4, 2);
                break;
            case 2: {
                uint32_t run = reader.ReadBits(4) + 9;
                Append(line, clut, reader.ReadBits(4), 4, run);
                break;
            }
            default: {
                uint32_t run = reader.ReadBits(8) + 25;
                Append(line, clut, reader.ReadBits(4), 4, run);
                break;
            }
            }
        }
    }
}

void Read8BitPixelString(BitReader& reader, const ClutRecord& clut, PixelLine& line) {
    while (true) {
        uint32_t code = reader.ReadBits(8);
        if (code != 0) {
            Append(line, clut, code, 8, 1);
        } else if (reader.ReadBit() == 0) {
            uint32_t run = reader.ReadBits(7);
            if (run == 0) return;
            Append(line, clut, 0, 8, run);
        } else {
            uint32_t run = reader.ReadBits(7);
            Append(line, clut, reader.ReadBits(8), 8, run);
        }
    }
}

}  // namespace kelvane
