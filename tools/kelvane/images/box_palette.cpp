#include "images/box_palette.h"

namespace kelvane::cli {

namespace {

size_t SlotOf(uint32_t colour, size_t mask) { return (colour * 0x9E3779B1u >> 7) & mask; }

}  // namespace

BoxPalette::BoxPalette() { Clear(); }

void BoxPalette::Clear() {
    keys_.fill(0);
    colours_[0] = 0;
    counts_[0] = 0;
    size_ = 1;
    used_ = 0;
}

int BoxPalette::Entry(uint32_t colour) {
    const size_t mask = kSlots - 1;
    for (size_t at = SlotOf(colour, mask);; at = (at + 1) & mask) {
        if (keys_[at] == colour) return entries_[at];
        if (keys_[at] != 0) continue;
        if (size_ == kMaxEntries) return -1;
        keys_[at] = colour;
        entries_[at] = static_cast<uint8_t>(size_);
        colours_[size_] = colour;
        counts_[size_] = 0;
        return static_cast<int>(size_++);
    }
}

bool BoxPalette::Add(const PageBitmap& page, const PixelBox& box) {
    const size_t area = static_cast<size_t>(box.width) * static_cast<size_t>(box.height);
    if (indices_.size() < used_ + area) indices_.resize(used_ + area);
    uint8_t* out = indices_.data() + used_;
    uint8_t* runStart = out;
    // The colour of the run being read and its entry; pixels of alpha 0 are
    // colour 0, entry 0. Subtitle pages are runs of one colour, so a pixel
    // that continues its run costs one comparison.
    uint32_t last = 0;
    uint8_t entry = 0;
    for (int32_t y = 0; y < box.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(box.y + y) * static_cast<size_t>(page.width) + box.x;
        for (int32_t x = 0; x < box.width; ++x) {
            const uint32_t pixel = AlphaOf(row[x]) != 0 ? row[x] : 0;
            if (pixel != last) {
                counts_[entry] += static_cast<uint64_t>(out - runStart);
                runStart = out;
                const int found = pixel == 0 ? 0 : Entry(pixel);
                if (found < 0) return false;
                entry = static_cast<uint8_t>(found);
                last = pixel;
            }
            *out++ = entry;
        }
    }
    counts_[entry] += static_cast<uint64_t>(out - runStart);
    used_ += area;
    return true;
}

}  // namespace kelvane::cli
