// Run-length grammars of EN 300 743 7.2.5.2 (2-bit), 7.2.5.3 (4-bit) and
// 7.2.5.4 (8-bit) pixel code strings. Bits past the end of the data read as
// zero, which every grammar takes as its end-of-string code.
#include "dvbsub/pixel_strings.h"

namespace kelvane {
namespace {

// Runs the steps of one string on copies of the reader and the line: a
// pixel stored through the line's pointer could otherwise be the line's
// count or the reader's state, which would then go back to memory at every
// pixel.
template <typename Steps>
void OnLocalCopies(PixelCodeReader& reader, PixelLine& line, Steps steps) {
    PixelCodeReader localReader = reader;
    PixelLine localLine = line;
    steps(localReader, localLine);
    reader = localReader;
    line = localLine;
}

template <bool KeepCodeOne>
void Put(PixelLine& line, const uint8_t* codes, uint32_t code) {
    if (KeepCodeOne && code == 1) {
        line.Skip(1);
    } else {
        line.Append(codes[code]);
    }
}

// Where code 1 keeps the line's pixels, a run writes no pixel past it.
template <bool KeepCodeOne>
void PutRun(PixelLine& line, const uint8_t* codes, uint32_t code, int32_t run) {
    if (!KeepCodeOne) {
        line.Append(codes[code], run);
    } else if (code == 1) {
        line.Skip(run);
    } else {
        line.AppendExactly(codes[code], run);
    }
}

template <bool KeepCodeOne>
void TwoBitSteps(PixelCodeReader& reader, const uint8_t (&codes)[4], PixelLine& line) {
    while (!line.Full()) {
        uint32_t code = reader.ReadBits(2);
        if (code != 0) {
            Put<KeepCodeOne>(line, codes, code);
        } else if (reader.ReadBit() == 1) {
            int32_t run = static_cast<int32_t>(reader.ReadBits(3)) + 3;
            PutRun<KeepCodeOne>(line, codes, reader.ReadBits(2), run);
        } else if (reader.ReadBit() == 1) {
            Put<KeepCodeOne>(line, codes, 0);
        } else {
            switch (reader.ReadBits(2)) {
            case 0: return;
            case 1: PutRun<KeepCodeOne>(line, codes, 0, 2); break;
            case 2: {
                int32_t run = static_cast<int32_t>(reader.ReadBits(4)) + 12;
                PutRun<KeepCodeOne>(line, codes, reader.ReadBits(2), run);
                break;
            }
            default: {
                int32_t run = static_cast<int32_t>(reader.ReadBits(8)) + 29;
                PutRun<KeepCodeOne>(line, codes, reader.ReadBits(2), run);
                break;
            }
            }
        }
    }
}

template <bool KeepCodeOne>
void FourBitSteps(PixelCodeReader& reader, const uint8_t (&codes)[16], PixelLine& line) {
    while (!line.Full()) {
        uint32_t code = reader.ReadBits(4);
        if (code != 0) {
            Put<KeepCodeOne>(line, codes, code);
        } else if (reader.ReadBit() == 0) {
            int32_t run = static_cast<int32_t>(reader.ReadBits(3));
            if (run == 0) return;
            PutRun<KeepCodeOne>(line, codes, 0, run + 2);
        } else if (reader.ReadBit() == 0) {
            int32_t run = static_cast<int32_t>(reader.ReadBits(2)) + 4;
            PutRun<KeepCodeOne>(line, codes, reader.ReadBits(4), run);
        } else {
            switch (reader.ReadBits(2)) {
            case 0: Put<KeepCodeOne>(line, codes, 0); break;
            case 1: PutRun<KeepCodeOne>(line, codes, 0, 2); break;
            case 2: {
                int32_t run = static_cast<int32_t>(reader.ReadBits(4)) + 9;
                PutRun<KeepCodeOne>(line, codes, reader.ReadBits(4), run);
                break;
            }
            default: {
                int32_t run = static_cast<int32_t>(reader.ReadBits(8)) + 25;
                PutRun<KeepCodeOne>(line, codes, reader.ReadBits(4), run);
                break;
            }
            }
        }
    }
}

template <bool KeepCodeOne>
void EightBitSteps(PixelCodeReader& reader, const uint8_t (&codes)[256], PixelLine& line) {
    while (!line.Full()) {
        uint32_t code = reader.ReadBits(8);
        if (code != 0) {
            Put<KeepCodeOne>(line, codes, code);
        } else if (reader.ReadBit() == 0) {
            int32_t run = static_cast<int32_t>(reader.ReadBits(7));
            if (run == 0) return;
            PutRun<KeepCodeOne>(line, codes, 0, run);
        } else {
            int32_t run = static_cast<int32_t>(reader.ReadBits(7));
            PutRun<KeepCodeOne>(line, codes, reader.ReadBits(8), run);
        }
    }
}

}  // namespace

void Read2BitPixelString(PixelCodeReader& reader, const uint8_t (&codes)[4], bool keepCodeOne, PixelLine& line) {
    OnLocalCopies(reader, line, [&](PixelCodeReader& r, PixelLine& l) {
        keepCodeOne ? TwoBitSteps<true>(r, codes, l) : TwoBitSteps<false>(r, codes, l);
    });
}

void Read4BitPixelString(PixelCodeReader& reader, const uint8_t (&codes)[16], bool keepCodeOne, PixelLine& line) {
    OnLocalCopies(reader, line, [&](PixelCodeReader& r, PixelLine& l) {
        keepCodeOne ? FourBitSteps<true>(r, codes, l) : FourBitSteps<false>(r, codes, l);
    });
}

void Read8BitPixelString(PixelCodeReader& reader, const uint8_t (&codes)[256], bool keepCodeOne, PixelLine& line) {
    OnLocalCopies(reader, line, [&](PixelCodeReader& r, PixelLine& l) {
        keepCodeOne ? EightBitSteps<true>(r, codes, l) : EightBitSteps<false>(r, codes, l);
    });
}

}  // namespace kelvane
