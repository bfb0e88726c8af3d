// EN 300 743 DVB subtitle decoder: keeps the decoder model's state (the page
// composition, regions with their pixel stores, CLUTs) from the data of
// subtitle PES packets, and composes the page bitmap from it after each
// packet: 32-bit pixels (bytes blue, green, red, alpha in memory; rows top to
// bottom, stride bitmapWidth).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "dvbsub/decoder_records.h"
#include "dvbsub/page_composer.h"
#include "dvbsub/page_pixels.h"
#include "dvbsub/pixel_line.h"
#include "dvbsub/pixel_work.h"
#include "dvbsub/region_store.h"
#include "dvbsub/segment_drops.h"
#include "dvbsub/store_budget.h"

namespace kelvane {

// Pixels that region fills, object lines and the page's composition may
// write for the data of one PES packet: this many per byte of it, and one
// page more, at most a 1920 x 1080 one. Each fill segment costs a few bytes
// and may cover the whole page, and every CLUT definition may recolour it,
// so without this bound a file could keep the decoder busy for minutes per
// megabyte. Real streams write a dozen pixels per byte (the encoders of the
// test fixtures) to several hundred (long runs of 2-bit codes shown in both
// fields, an object shown in several regions); a page larger than HD is
// composed again in full only from a packet whose bytes pay for it.
constexpr int64_t kPixelWorkPerByte = 4096;
constexpr int64_t kPagePixelWork = int64_t{1920} * 1080;
// Bytes counted for a shorter PES packet: it still takes one transport
// packet's payload of the file. A page cleared by filling a region that
// covers it, in a packet of a few dozen bytes, is thus filled and composed
// again within the bound.
constexpr int32_t kPixelWorkMinimumBytes = 184;

// The bytes of the page bitmap of a decoder that no display definition
// changed: 720 x 576 pixels.
constexpr size_t kDefaultBitmapBytes = size_t{720} * 576 * 4;

// Longest object line kept: no region is wider.
constexpr int32_t kMaxObjectLine = 65535;

class SubtitleDecoder {
public:
    // Allocates the 720 x 576 page bitmap; throws std::bad_alloc on failure.
    // The region stores, and page bitmaps beyond 720 x 576 pixels, draw
    // on growth too, where one is given (shared with other decoders); a
    // display definition or region that it cannot hold is ignored, as an
    // oversized one is.
    explicit SubtitleDecoder(StoreBudget* growth = nullptr);
    ~SubtitleDecoder();
    SubtitleDecoder(const SubtitleDecoder&) = delete;
    SubtitleDecoder& operator=(const SubtitleDecoder&) = delete;

    // Applies the segments of one PES packet's data (data_identifier first)
    // that belong to either page id, then composes the page. timeOut
    // receives page_time_out of every page composition applied.
    DecodeResult DecodePesData(const uint8_t* data, int32_t length, uint16_t compositionPageId,
                               uint16_t ancillaryPageId, uint8_t* timeOut);
    // The same for PES data that lost bytes: gaps are the offsets in data,
    // ascending, where data is missing. The segments between them are
    // applied; none is read across one.
    DecodeResult DecodePesData(const uint8_t* data, int32_t length, std::span<const int32_t> gaps,
                               uint16_t compositionPageId, uint16_t ancillaryPageId, uint8_t* timeOut);

    // Back to the state at construction: no page, regions or defined CLUTs,
    // a transparent 720 x 576 bitmap. The greyscale setting stays.
    void Reset();

    // The regions of the composed page, in page order; valid until the next
    // DecodePesData or Reset.
    std::span<const ShownRegion> ShownRegions() const { return composer_.Shown(); }

    // The smallest rectangle of the page bitmap that holds every pixel with
    // an alpha above 0 (noted while the page is composed); empty when none
    // has. Valid until the next DecodePesData or Reset.
    PixelRect VisibleBox() const { return composer_.VisibleBox(bitmapHeight); }

    // Pixel of a 2-, 4- or 8-bit pixel code in clut, through the default map
    // tables or the EN 300 743 reductions as the table size requires.
    static uint32_t LookUpColour(const ClutRecord& clut, uint8_t code, int codeBits);

    // Y, Cr, Cb, T of a CLUT entry to a pixel (0xAARRGGBB, alpha 255 - T).
    static uint32_t ConvertYCrCbT(uint8_t y, uint8_t cr, uint8_t cb, uint8_t t);

    // 1 when the composed page shows nothing.
    uint8_t PageCleared() const { return pageCleared; }
    // The page bitmap, BitmapWidth() x BitmapHeight() pixels; valid until
    // the next DecodePesData or Reset.
    uint32_t* Pixels() { return bitmap.get(); }
    const uint32_t* Pixels() const { return bitmap.get(); }
    int32_t BitmapWidth() const { return bitmapWidth; }
    int32_t BitmapHeight() const { return bitmapHeight; }
    // The display window of the last display definition (or the display).
    int32_t WindowLeft() const { return windowLeft; }
    int32_t WindowTop() const { return windowTop; }
    int32_t WindowWidth() const { return windowWidth; }
    int32_t WindowHeight() const { return windowHeight; }
    // The page composition last applied.
    const PageComposition& Page() const { return page; }
    // Segments of the last DecodePesData that were not applied, by cause.
    const SegmentDrops& Drops() const { return drops; }
    // True while the bitmap is not the size the stream asked for because
    // its memory could not be had: the page is not shown until a display
    // definition (or Reset) gives one that can be.
    bool PageUnavailable() const { return pageUnavailable != 0; }
    // Pixels written for the data of the PES packet last decoded.
    int64_t PixelWorkTaken() const { return pixelWork.Taken(); }
    // The bytes the region stores hold, of kStoreBytesPerDecoder.
    size_t StoreBytesUsed() const { return storeBudget.Used(); }
    std::span<const RegionStore> RegionStores() const { return regionStores; }

    // Object pixels turned grey (luminance kept), from the next page on.
    void SetGreyscale(bool grey) { greyscaleOutput = grey ? 1 : 0; }
    bool Greyscale() const { return greyscaleOutput != 0; }
    // Segments of every page_id are applied, not only those of the two page
    // ids given: for a stream that no subtitling descriptor describes.
    void SetEveryPage(bool every) { everyPage = every; }

private:
    // The unit tests set up and look at the decoder model through it.
    friend struct DecoderInternals;

    uint8_t pageCleared = 1;
    uint8_t greyscaleOutput = 0;
    bool everyPage = false;
    PageComposition page{};
    RegionRecord regionSlots[kRegionSlotCount]{};
    RegionStore regionStores[kRegionSlotCount];
    StoreBudget storeBudget;
    int32_t lastRegionSlot = -1;
    ClutRecord clutSlots[kClutSlotCount]{};
    int32_t lastClutSlot = -1;
    ClutRecord defaultClut256{};
    ClutRecord defaultClut16{};
    ClutRecord defaultClut4{};
    PagePixels bitmap;
    int32_t bitmapWidth = 720;
    int32_t bitmapHeight = 576;
    // Display window offset of the last display definition: added to page
    // addresses where they become pixel positions.
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    // Its size (display_window_..._maximum - minimum + 1), or the display's.
    int32_t windowWidth = 720;
    int32_t windowHeight = 576;
    // What the data of the PES packet being decoded may still write, and
    // the page's share of it: the largest page of the packet, at most
    // kPagePixelWork.
    PixelWork pixelWork;
    int64_t pageWork = 0;
    SegmentDrops drops;
    uint8_t pageUnavailable = 0;  // see PageUnavailable()

    enum class Resize { Done, OverBudget, NoMemory };
    // A new bitmap of width x height transparent pixels in place of the old
    // one, which stays, with its size, unless the result is Done.
    Resize ResizeBitmap(int32_t width, int32_t height);

    // Segment handlers: data is the segment data, segmentLength its declared
    // length, available the bytes from data to the end of the PES data
    // (at least segmentLength).
    void ApplyDisplayDefinition(const uint8_t* data, int32_t segmentLength, int32_t available);
    void ApplyPageComposition(const uint8_t* data, int32_t segmentLength, int32_t available, uint8_t* timeOut);
    void ApplyRegionComposition(const uint8_t* data, int32_t segmentLength, int32_t available);
    void ApplyClutDefinition(const uint8_t* data, int32_t segmentLength, int32_t available);
    void ApplyObjectData(const uint8_t* data, int32_t segmentLength, int32_t available);

    // Composes the page bitmap from the current state.
    void ComposePage();

    DecodeResult WalkSegments(const uint8_t* data, int32_t length, std::span<const int32_t> gaps,
                              uint16_t compositionPageId, uint16_t ancillaryPageId, uint8_t* timeOut);
    // page_state acquisition point or mode change: regions and CLUTs go.
    void DiscardRegionsAndCluts();
    int FindRegionSlot(uint8_t regionId) const;
    const ClutRecord* FindClut(uint8_t clutId) const;
    // The slot of CLUT clutId, or the next slot in turn for a new one.
    ClutRecord& ChooseClutSlot(uint8_t clutId);
    const ClutRecord* ClutOfRegion(const RegionRecord& region) const;
    PageBitmap Bitmap() { return PageBitmap{bitmap.get(), bitmapWidth, bitmapHeight}; }

    StoreBudget* growth_;
    size_t bitmapGrowth_ = 0;  // bytes of the bitmap beyond kDefaultBitmapBytes, in growth_
    PageComposer composer_;
    // One object line of 8-bit codes, and room for a string's last step past
    // it. Left uninitialised: a line is read only where its strings wrote
    // it, so memory beyond the widest line a stream draws is never touched.
    uint8_t lineBuffer_[kMaxObjectLine + kPixelLineSlack];
};

}  // namespace kelvane
