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
void Put(PixelLine& line, const uint8_t* codes, uint64_t code) {
    if (KeepCodeOne && code == 1) {
        line.Skip(1);
    } else {
        line.Append(codes[code]);
    }
}

// Where code 1 keeps the line's pixels, a run writes no pixel past it.
template <bool KeepCodeOne>
void PutRun(PixelLine& line, const uint8_t* codes, uint64_t code, int32_t run) {
    if (!KeepCodeOne) {
        line.Append(codes[code], run);
    } else if (code == 1) {
        line.Skip(run);
    } else {
        line.AppendExactly(codes[code], run);
    }
}

// Each step peeks at the most bits a step of its grammar can take (16, 20
// and 24) and consumes those it took; the fields are cut from the peeked
// word, the most significant bit first.
template <bool KeepCodeOne>
void TwoBitSteps(PixelCodeReader& reader, const uint8_t (&codes)[4], PixelLine& line) {
    while (!line.Full()) {
        const uint64_t w = reader.Peek(16);
        const uint32_t code = static_cast<uint32_t>(w >> 62);
        if (code != 0) {
            Put<KeepCodeOne>(line, codes, code);
            reader.Consume(2);
        } else if ((w >> 61) & 1) {
            PutRun<KeepCodeOne>(line, codes, (w >> 56) & 0x3, static_cast<int32_t>((w >> 58) & 0x7) + 3);
            reader.Consume(8);
        } else if ((w >> 60) & 1) {
            Put<KeepCodeOne>(line, codes, 0);
            reader.Consume(4);
        } else {
            switch ((w >> 58) & 0x3) {
            case 0: reader.Consume(6); return;
            case 1:
                PutRun<KeepCodeOne>(line, codes, 0, 2);
                reader.Consume(6);
                break;
            case 2:
                PutRun<KeepCodeOne>(line, codes, (w >> 52) & 0x3, static_cast<int32_t>((w >> 54) & 0xF) + 12);
                reader.Consume(12);
                break;
            default:
                PutRun<KeepCodeOne>(line, codes, (w >> 48) & 0x3, static_cast<int32_t>((w >> 50) & 0xFF) + 29);
                reader.Consume(16);
                break;
            }
        }
    }
}

template <bool KeepCodeOne>
void FourBitSteps(PixelCodeReader& reader, const uint8_t (&codes)[16], PixelLine& line) {
    while (!line.Full()) {
        const uint64_t w = reader.Peek(20);
        const uint32_t code = static_cast<uint32_t>(w >> 60);
        if (code != 0) {
            Put<KeepCodeOne>(line, codes, code);
            reader.Consume(4);
            continue;
        }
        const uint32_t kind = (w >> 56) & 0xF;
        if (kind < 0x8) {  // 0 rrr
            reader.Consume(8);
            if (kind == 0) return;
            PutRun<KeepCodeOne>(line, codes, 0, static_cast<int32_t>(kind) + 2);
        } else if (kind < 0xC) {  // 1 0 rr cccc
            PutRun<KeepCodeOne>(line, codes, (w >> 52) & 0xF, static_cast<int32_t>(kind & 0x3) + 4);
            reader.Consume(12);
        } else {
            switch (kind & 0x3) {
            case 0:
                Put<KeepCodeOne>(line, codes, 0);
                reader.Consume(8);
                break;
            case 1:
                PutRun<KeepCodeOne>(line, codes, 0, 2);
                reader.Consume(8);
                break;
            case 2:
                PutRun<KeepCodeOne>(line, codes, (w >> 48) & 0xF, static_cast<int32_t>((w >> 52) & 0xF) + 9);
                reader.Consume(16);
                break;
            default:
                PutRun<KeepCodeOne>(line, codes, (w >> 44) & 0xF, static_cast<int32_t>((w >> 48) & 0xFF) + 25);
                reader.Consume(20);
                break;
            }
        }
    }
}

template <bool KeepCodeOne>
void EightBitSteps(PixelCodeReader& reader, const uint8_t (&codes)[256], PixelLine& line) {
    while (!line.Full()) {
        const uint64_t w = reader.Peek(24);
        const uint32_t code = static_cast<uint32_t>(w >> 56);
        if (code != 0) {
            Put<KeepCodeOne>(line, codes, code);
            reader.Consume(8);
            continue;
        }
        const int32_t run = static_cast<int32_t>((w >> 48) & 0x7F);
        if (((w >> 55) & 1) == 0) {
            reader.Consume(16);
            if (run == 0) return;
            PutRun<KeepCodeOne>(line, codes, 0, run);
        } else {
            PutRun<KeepCodeOne>(line, codes, (w >> 40) & 0xFF, run);
            reader.Consume(24);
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
