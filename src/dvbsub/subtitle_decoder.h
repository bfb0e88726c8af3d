// EN 300 743 DVB subtitle decoder: turns the data of subtitle PES packets
// into a composed page bitmap of 32-bit pixels (bytes blue, green, red,
// alpha in memory; rows top to bottom, stride bitmapWidth).
#pragma once

#include <cstdint>
#include <memory>

#include "dvbsub/decoder_records.h"

namespace kelvane {

// Largest display definition accepted, in each dimension (a larger one is
// ignored: up to 65536 x 65536 pixels could be coded).
constexpr int32_t kMaxBitmapSide = 4096;

// Pixels that region fills and page clearing may write for the data of one
// PES packet: sixteen times the largest page. Each fill segment costs a few
// bytes and may cover the whole page, so without this bound a short PES
// packet could keep the decoder busy for minutes.
constexpr int64_t kFillPixelsPerPes = int64_t{16} * kMaxBitmapSide * kMaxBitmapSide;

class SubtitleDecoder {
public:
    // Allocates the 720 x 576 page bitmap; throws std::bad_alloc on failure.
    SubtitleDecoder();

    // Applies the segments of one PES packet's data (data_identifier first)
    // that belong to either page id. timeOut receives page_time_out of every
    // page composition applied.
    DecodeResult DecodePesData(const uint8_t* data, int32_t length, uint16_t compositionPageId,
                               uint16_t ancillaryPageId, uint8_t* timeOut);

    // Forgets the page and all regions and makes the bitmap transparent;
    // CLUTs, flags, bitmap size and clearRect stay.
    void Reset();

    // Pixel of a 2-, 4- or 8-bit pixel code in clut, through the default map
    // tables or the EN 300 743 reductions as the table size requires.
    static uint32_t LookUpColour(const ClutRecord& clut, uint8_t code, int codeBits);

    // Y, Cr, Cb, T of a CLUT entry to a pixel (0xAARRGGBB, alpha 255 - T).
    static uint32_t ConvertYCrCbT(uint8_t y, uint8_t cr, uint8_t cb, uint8_t t);

    // Segment handlers: data is the segment data, segmentLength its declared
    // length, available the bytes from data to the end of the PES data
    // (at least segmentLength).
    void ApplyDisplayDefinition(const uint8_t* data, int32_t segmentLength, int32_t available);
    void ApplyPageComposition(const uint8_t* data, int32_t segmentLength, int32_t available,
                              uint8_t* timeOut);
    void ApplyRegionComposition(const uint8_t* data, int32_t segmentLength, int32_t available);
    void ApplyClutDefinition(const uint8_t* data, int32_t segmentLength, int32_t available);
    void ApplyObjectData(const uint8_t* data, int32_t segmentLength, int32_t available);

    // Makes clearRect transparent if the page shows anything.
    void ClearPage();

    // Decodes one pixel-data sub-block, segment[blockStart, blockStart +
    // blockLength); no bit past segment[segmentLength - 1] is read.
    void DecodePixelBlock(const uint8_t* segment, int32_t segmentLength, int32_t blockStart,
                          int32_t blockLength, const PageRegion& placement, const ClutRecord& clut,
                          const RegionObject& object, int32_t firstLine);

    // Writes count pixels of line at row y from column x; what falls outside
    // the bitmap is dropped.
    void RenderLine(const uint32_t* line, int32_t count, int32_t y, int32_t x);

    uint8_t pageCleared = 1;
    uint8_t greyscaleOutput = 0;
    PageComposition page{};
    RegionRecord regionSlots[kRegionSlotCount]{};
    int32_t lastRegionSlot = -1;
    ClutRecord clutSlots[kClutSlotCount]{};
    int32_t lastClutSlot = -1;
    ClutRecord defaultClut256{};
    ClutRecord defaultClut16{};
    ClutRecord defaultClut4{};
    std::unique_ptr<uint32_t[]> bitmap;
    int32_t bitmapWidth = 720;
    int32_t bitmapHeight = 576;
    ClearRect clearRect{0, 576, 0, 720};
    // Display window offset of the last display definition: added to page
    // addresses where they become pixel positions.
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    // What is left of kFillPixelsPerPes for the PES data being decoded; a
    // fill or clear that would exceed it is skipped.
    int64_t fillBudget = kFillPixelsPerPes;

private:
    void FillRegion(const RegionRecord& region, const PageRegion& placement);
    const ClutRecord* FindClut(uint8_t clutId) const;

    // One object line; a line of bitmapWidth pixels or more is never drawn.
    uint32_t lineBuffer_[kMaxBitmapSide]{};
};

}  // namespace kelvane
