// The pixels of parts of a page as indices into one palette of at most 256
// entries, while the parts have few enough colours: what a palette PNG and a
// PGS object need. Entry 0 stands for every pixel of alpha 0; the others are
// the visible colours (0xAARRGGBB, alpha above 0) in the order they first
// come, each with the number of its pixels. The buffers are kept from one
// page to the next.
#pragma once

#include "images/page_image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvane::cli {

class BoxPalette {
public:
    static constexpr size_t kMaxEntries = 256;

    BoxPalette();

    // Starts again with entry 0 alone and no pixels.
    void Clear();
    // Appends the pixels of `box` (within `page`), rows top to bottom, as
    // indices. False when they would bring the palette over kMaxEntries
    // entries; the palette then holds nothing usable until Clear().
    bool Add(const PageBitmap& page, const PixelBox& box);

    size_t Size() const { return size_; }
    uint32_t Colour(size_t entry) const { return colours_[entry]; }
    // Pixels of the entry in every box added.
    uint64_t Count(size_t entry) const { return counts_[entry]; }
    // The indices of every box added, one box after the other.
    const uint8_t* Indices() const { return indices_.data(); }
    size_t IndexCount() const { return used_; }

private:
    static constexpr size_t kSlots = 1024;  // a power of two, at most a quarter full

    // The entry of a visible colour, added when new; -1 when the palette is full.
    int Entry(uint32_t colour);

    std::array<uint32_t, kSlots> keys_;  // 0: free (no visible colour is 0)
    std::array<uint8_t, kSlots> entries_;
    std::array<uint32_t, kMaxEntries> colours_;
    std::array<uint64_t, kMaxEntries> counts_;
    size_t size_ = 1;
    std::vector<uint8_t> indices_;
    size_t used_ = 0;
};

}  // namespace kelvane::cli
