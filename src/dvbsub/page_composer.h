// Composition of the page bitmap from the regions that the page composition
// lists: each region's store placed at its address, its codes coloured by
// its CLUT as that stands now. Only what changed since the last composition
// is drawn again: the places of regions that came, went or moved, the parts
// of stores that were written, and regions whose colours changed.
#pragma once

#include <cstdint>
#include <span>

#include "dvbsub/code_colours.h"
#include "dvbsub/decoder_records.h"
#include "dvbsub/pixel_work.h"
#include "dvbsub/region_store.h"
#include "dvbsub/visible_rows.h"

namespace kelvane {

// One region entry of the page, as the decoder resolved it.
struct RegionPlacement {
    int slot;  // the region slot whose store it shows
    uint8_t regionId;
    int32_t left;  // page position of the store's first code
    int32_t top;
    const RegionStore* store;
    const ClutRecord* clut;
};

class PageComposer {
public:
    // Brings the bitmap to the placements, drawn in order, each over the
    // ones before it; every pixel outside them transparent (all four bytes
    // 0). Drawing takes from work; a part refused is left transparent until
    // its region is written, recoloured or moved: a page that needs more
    // than the work allows is not tried again with every packet.
    void Compose(const RegionPlacement* placements, int count, const PageBitmap& page, bool greyscale, PixelWork& work);

    // Makes what was composed transparent again and forgets it.
    void Clear(const PageBitmap& page);

    // Forgets what was composed, for a bitmap that is all transparent.
    void Forget();

    // Some pixel of the composed page has an alpha above 0.
    bool Visible() const { return visibleRows_.Any(); }

    // The smallest rectangle of a page of height rows that holds every
    // pixel with an alpha above 0; empty when none has.
    PixelRect VisibleBox(int32_t height) const { return visibleRows_.Box(height); }

    // The regions of the composed page, in page order.
    std::span<const ShownRegion> Shown() const { return {shown_, static_cast<size_t>(count_)}; }

private:
    struct Entry {
        int slot;
        const RegionStore* store;
        int32_t left;
        int32_t top;
        PixelRect rect;  // on the page, clipped to the bitmap
        bool operator==(const Entry&) const = default;
    };

    void ResolveColours(const RegionPlacement* placements, int count, bool greyscale);
    void Draw(const PageBitmap& page, const PixelRect& rect, const RegionStore& store, int32_t left, int32_t top,
              const CodeColours& colours);
    // The rows of rects (which hold every pixel that the composition
    // changed) searched again for their visible pixels.
    void NoteVisible(const PageBitmap& page, const PixelRect* rects, int count);

    Entry entries_[kMaxPageRegions]{};
    ShownRegion shown_[kMaxPageRegions]{};
    int count_ = 0;
    // Colours of each slot's codes at its last composition, where
    // coloursKnown_. Left uninitialised: only the slots a stream shows are
    // ever written.
    CodeColours colours_[kRegionSlotCount];
    bool coloursKnown_[kRegionSlotCount]{};
    bool recoloured_[kRegionSlotCount]{};
    // Entry i was refused its whole place, which is transparent since.
    bool blank_[kMaxPageRegions]{};
    VisibleRows visibleRows_;
    // Row y of the page got a visible pixel from Draw since NoteVisible.
    bool drewVisible_[kMaxBitmapSide]{};
};

}  // namespace kelvane
