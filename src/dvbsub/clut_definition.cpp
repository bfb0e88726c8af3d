// CLUT definition segment (EN 300 743 7.2.4) and the conversion of its
// Y, Cr, Cb, T entries into pixels.
#include <algorithm>
#include <cmath>

#include "bytes/byte_reader.h"
#include "dvbsub/default_cluts.h"
#include "dvbsub/subtitle_decoder.h"

namespace kelvane {
namespace {

constexpr int32_t kFixedFields = 2;
constexpr int32_t kFullRangeEntry = 6;
constexpr int32_t kReducedEntry = 4;

uint32_t Channel(double value) {
    double whole = std::trunc(value);
    return static_cast<uint32_t>(std::clamp(whole, 0.0, 255.0));
}

}  // namespace

ClutRecord& SubtitleDecoder::ChooseClutSlot(uint8_t clutId) {
    for (ClutRecord& slot : clutSlots) {
        if (slot.inUse && slot.clutId == clutId) return slot;
    }
    lastClutSlot = NextSlot(lastClutSlot, kClutSlotCount);
    return clutSlots[lastClutSlot];
}

uint32_t SubtitleDecoder::ConvertYCrCbT(uint8_t y, uint8_t cr, uint8_t cb, uint8_t t) {
    double luma = y;
    double crOffset = cr - 128.0;
    double cbOffset = cb - 128.0;
    double red = luma + 1.402 * crOffset;
    double green = (luma - 0.34414 * cbOffset) - 0.71414 * crOffset;
    double blue = luma + 1.772 * cbOffset;
    return MakePixel(Channel(red), Channel(green), Channel(blue), 255u - t);
}

// A slot taken by rotation keeps the entries and count it held; only the
// entries named in the segment change.
void SubtitleDecoder::ApplyClutDefinition(const uint8_t* data, int32_t segmentLength, int32_t available) {
    ByteReader view(data, available);
    uint8_t clutId = view.U8(0);
    view.U8(1);  // CLUT_version_number: every definition is applied
    if (!view.Good()) return;

    ClutRecord& clut = ChooseClutSlot(clutId);
    clut.inUse = 1;
    clut.clutId = clutId;
    for (int32_t o = kFixedFields; o < segmentLength;) {
        uint8_t entryId = view.U8(o);
        uint8_t flags = view.U8(o + 1);
        bool fullRange = (flags & 0x01) != 0;
        int32_t entryLength = fullRange ? kFullRangeEntry : kReducedEntry;
        if (!view.Holds(o, entryLength)) break;
        uint32_t y, cr, cb, t;
        if (fullRange) {
            y = view.U8(o + 2);
            cr = view.U8(o + 3);
            cb = view.U8(o + 4);
            t = view.U8(o + 5);
        } else {
            uint16_t packed = view.U16(o + 2);
            y = (packed >> 10) << 2;
            cr = ((packed >> 6) & 0xF) << 4;
            cb = ((packed >> 2) & 0xF) << 4;
            t = (packed & 0x3) << 6;
        }
        // Y 0 signals a fully transparent entry; every other T is taken as sent.
        if (y == 0) t = 255;
        clut.entries[entryId] = ConvertYCrCbT(static_cast<uint8_t>(y), static_cast<uint8_t>(cr),
                                              static_cast<uint8_t>(cb), static_cast<uint8_t>(t));
        uint16_t count = std::max<uint16_t>(clut.entryCount, static_cast<uint16_t>(entryId + 1));
        if (count != 4 && count != 16 && count != 256) {
            if (flags & 0x20) {
                count = 256;
            } else if (flags & 0x40) {
                count = 16;
            } else if (flags & 0x80) {
                count = 4;
            }
        }
        clut.entryCount = count;
        o += entryLength;
    }
}

}  // namespace kelvane
