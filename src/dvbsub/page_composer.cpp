// Composition of the page bitmap from the region stores.
#include "dvbsub/page_composer.h"

#include <algorithm>

#include "dvbsub/code_rows.h"

namespace kelvane {
namespace {

// Places of the page to draw again: the old and new places of at most 16
// entries and the changes of 16 more.
class RedrawList {
public:
    void Add(const PixelRect& rect) {
        if (rect.Empty()) return;
        rects_[count_++] = rect;
        bounds_ = Bounds(bounds_, rect);
        area_ += rect.Area();
    }

    // Places that overlap much are drawn once, as their bounds.
    void Merge() {
        if (count_ > 1 && area_ > bounds_.Area()) {
            rects_[0] = bounds_;
            count_ = 1;
        }
    }

    const PixelRect* begin() const { return rects_; }
    const PixelRect* end() const { return rects_ + count_; }
    bool Empty() const { return count_ == 0; }

private:
    PixelRect rects_[3 * kMaxPageRegions]{};
    int count_ = 0;
    PixelRect bounds_{};
    int64_t area_ = 0;
};

void MakeTransparent(const PageBitmap& page, const PixelRect& rect) {
    if (rect.Empty()) return;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
        std::fill(row + rect.left, row + rect.right, 0u);
    }
}

// Makes the pixels of rect that none of places covers transparent; what
// the places cover is drawn again.
void ClearUncovered(const PageBitmap& page, const PixelRect& rect, const PixelRect* places, int count) {
    bool crossed = false;
    for (int i = 0; i < count; ++i) {
        const PixelRect inner = Intersection(rect, places[i]);
        if (inner == rect) return;
        crossed = crossed || !inner.Empty();
    }
    if (!crossed) {
        MakeTransparent(page, rect);
        return;
    }
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
        int32_t x = rect.left;
        while (x < rect.right) {
            // How far the places that hold x reach, or where the next one
            // to the right starts.
            int32_t coveredTo = x;
            int32_t nextStart = rect.right;
            for (int i = 0; i < count; ++i) {
                const PixelRect& p = places[i];
                if (y < p.top || y >= p.bottom || p.right <= x) continue;
                if (p.left <= x) {
                    coveredTo = std::max(coveredTo, p.right);
                } else {
                    nextStart = std::min(nextStart, p.left);
                }
            }
            if (coveredTo > x) {
                x = coveredTo;
                continue;
            }
            std::fill(row + x, row + nextStart, 0u);
            x = nextStart;
        }
    }
}

}  // namespace

// Notes the rows in which a visible pixel was drawn.
void PageComposer::Draw(const PageBitmap& page, const PixelRect& rect, const RegionStore& store, int32_t left,
                        int32_t top, const CodeColours& colours) {
    const int32_t width = rect.right - rect.left;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* codes = store.Row(y - top) + (rect.left - left);
        uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width + rect.left;
        if (DrawCodeRow(row, codes, width, colours)) drewVisible_[y] = true;
    }
}

void PageComposer::Compose(const RegionPlacement* placements, int count, const PageBitmap& page, bool greyscale,
                           PixelWork& work) {
    const PixelRect whole{0, 0, page.width, page.height};
    Entry entries[kMaxPageRegions];
    ShownRegion shown[kMaxPageRegions];
    int shownCount = 0;
    for (int i = 0; i < count && shownCount < kMaxPageRegions; ++i) {
        const RegionPlacement& p = placements[i];
        const PixelRect placed{p.left, p.top, p.left + p.store->Width(), p.top + p.store->Height()};
        const PixelRect rect = Intersection(placed, whole);
        if (rect.Empty()) continue;
        entries[shownCount] = Entry{p.slot, p.store, p.left, p.top, rect};
        shown[shownCount] = ShownRegion{p.regionId, rect};
        ++shownCount;
    }
    ResolveColours(placements, count, greyscale);

    RedrawList redraw;
    for (int i = 0; i < std::max(count_, shownCount); ++i) {
        const bool before = i < count_;
        const bool now = i < shownCount;
        if (!before || !now || !(entries_[i] == entries[i])) {
            if (before) redraw.Add(entries_[i].rect);
            if (now) redraw.Add(entries[i].rect);
        } else if (recoloured_[entries[i].slot]) {
            redraw.Add(entries[i].rect);
        } else {
            const Entry& e = entries[i];
            const PixelRect& changes = e.store->Changes();
            redraw.Add(Intersection(
                PixelRect{e.left + changes.left, e.top + changes.top, e.left + changes.right, e.top + changes.bottom},
                e.rect));
        }
    }
    redraw.Merge();

    // Each place is cleared where no region lies, and each region drawn
    // once over the bounds of its places and of what the regions before it
    // drew: a region drawn again is drawn again under those that lie over
    // it.
    PixelRect places[kMaxPageRegions];
    for (int i = 0; i < shownCount; ++i) places[i] = entries[i].rect;
    for (const PixelRect& rect : redraw) ClearUncovered(page, rect, places, shownCount);
    // On a page whose entries all stay where they were, an entry refused as
    // a whole before, with nothing drawn under it since, is still
    // transparent: refused again, it costs nothing.
    const bool sameEntries = count_ == shownCount && std::equal(entries, entries + shownCount, entries_);
    PixelRect drawn{};
    PixelRect painted{};
    bool blank[kMaxPageRegions]{};
    // Every pixel that may have changed: the places drawn again and the
    // parts of the entries drawn or made transparent.
    PixelRect touched[3 * kMaxPageRegions + kMaxPageRegions];
    int touchedCount = 0;
    for (const PixelRect& rect : redraw) touched[touchedCount++] = rect;
    for (int i = 0; i < shownCount; ++i) {
        const Entry& e = entries[i];
        PixelRect part = Intersection(drawn, e.rect);
        for (const PixelRect& rect : redraw) part = Bounds(part, Intersection(rect, e.rect));
        const bool stillBlank = sameEntries && blank_[i] && Intersection(painted, e.rect).Empty();
        if (part.Empty()) {
            blank[i] = stillBlank;
            continue;
        }
        drawn = Bounds(drawn, part);
        touched[touchedCount++] = part;
        if (!work.Take(part.Area())) {
            if (!stillBlank) MakeTransparent(page, part);
            blank[i] = part == e.rect || stillBlank;
            continue;
        }
        painted = Bounds(painted, part);
        Draw(page, part, *e.store, e.left, e.top, colours_[e.slot]);
    }
    std::copy_n(blank, shownCount, blank_);

    std::copy_n(entries, shownCount, entries_);
    std::copy_n(shown, shownCount, shown_);
    count_ = shownCount;
    NoteVisible(page, touched, touchedCount);
}

// Pixels outside rects kept their colours, so a row's visible pixels lie
// between its old first and last ones and within the parts of rects that
// cross it. A row in which nothing visible was drawn, and whose old visible
// pixels all lay within one of rects, has none left.
void PageComposer::NoteVisible(const PageBitmap& page, const PixelRect* rects, int count) {
    PixelRect bounds{};
    for (int i = 0; i < count; ++i) bounds = Bounds(bounds, rects[i]);
    for (int32_t y = bounds.top; y < bounds.bottom; ++y) {
        const bool drewVisible = drewVisible_[y];
        drewVisible_[y] = false;
        const bool wasEmpty = visibleRows_.Empty(y);
        const int32_t first = visibleRows_.First(y);
        const int32_t end = visibleRows_.End(y);
        int32_t lo = page.width;
        int32_t hi = 0;
        bool oldCovered = wasEmpty;
        for (int i = 0; i < count; ++i) {
            const PixelRect& r = rects[i];
            if (y < r.top || y >= r.bottom || r.Empty()) continue;
            lo = std::min(lo, r.left);
            hi = std::max(hi, r.right);
            if (r.left <= first && end <= r.right) oldCovered = true;
        }
        if (lo >= hi) continue;
        if (!drewVisible) {
            if (oldCovered) {
                visibleRows_.Clear(y);
            } else {
                visibleRows_.Rescan(page, y, first, end);
            }
            continue;
        }
        if (!wasEmpty) {
            lo = std::min(lo, first);
            hi = std::max(hi, end);
        }
        visibleRows_.Rescan(page, y, lo, hi);
    }
}

void PageComposer::Clear(const PageBitmap& page) {
    for (int i = 0; i < count_; ++i) MakeTransparent(page, entries_[i].rect);
    Forget();
}

void PageComposer::Forget() {
    count_ = 0;
    std::fill(std::begin(coloursKnown_), std::end(coloursKnown_), false);
    visibleRows_.Forget();
}

// A slot is recoloured when the colours of its codes differ from those it
// was last composed with; every slot shown twice resolves them once.
void PageComposer::ResolveColours(const RegionPlacement* placements, int count, bool greyscale) {
    bool resolved[kRegionSlotCount]{};
    for (int i = 0; i < count; ++i) {
        const int slot = placements[i].slot;
        if (resolved[slot]) continue;
        resolved[slot] = true;
        const ClutRecord& clut = *placements[i].clut;
        recoloured_[slot] = !coloursKnown_[slot] || !SameColours(colours_[slot], clut, greyscale);
        if (recoloured_[slot]) ColoursOfCodes(clut, greyscale, colours_[slot]);
    }
    for (int slot = 0; slot < kRegionSlotCount; ++slot) coloursKnown_[slot] = resolved[slot];
}

}  // namespace kelvane
