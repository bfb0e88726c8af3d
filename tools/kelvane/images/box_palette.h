// The pixels of parts of a page as indices into one palette of at most 256
// entries, while the parts have few enough colours: what a palette PNG and a
// PGS object need. Entry 0 stands for every pixel of alpha 0; the others are
// the visible colours (0xAARRGGBB, alpha above 0) in the order they first
// come, each with the number of its pixels. The parts are kept either as one
// index a pixel or as runs of one entry; the buffers are kept from one page
// to the next.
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
    // The same as runs: each row of `box` as the longest runs of one entry,
    // each `entry << 24 | length` (a row's runs add up to its width). False
    // as well for a box wider than kMaxRunLength.
    static constexpr uint32_t kMaxRunLength = (1u << 24) - 1;
    bool AddRuns(const PageBitmap& page, const PixelBox& box);

    size_t Size() const { return size_; }
    uint32_t Colour(size_t entry) const { return colours_[entry]; }
    // Pixels of the entry in every box added.
    uint64_t Count(size_t entry) const { return counts_[entry]; }
    // The indices of every box added by Add(), one box after the other.
    const uint8_t* Indices() const { return indices_.data(); }
    // The runs of every box added by AddRuns(), one box after the other.
    const uint32_t* Runs() const { return runs_.data(); }
    size_t RunCount() const { return runCount_; }

private:
    static constexpr size_t kSlots = 1024;  // a power of two, at most a quarter full
    static constexpr uint32_t kFree = 1;    // no pixel is: alpha 0 is colour 0

    // The entry of a colour, added when new; -1 when the palette is full.
    int Entry(uint32_t colour) {
        const size_t at = (colour * 0x9E3779B1u >> 7) & (kSlots - 1);
        return keys_[at] == colour ? entries_[at] : Probe(colour, at);
    }
    int Probe(uint32_t colour, size_t at);

    std::array<uint32_t, kSlots> keys_;
    std::array<uint8_t, kSlots> entries_;
    std::array<uint32_t, kMaxEntries> colours_;
    std::array<uint64_t, kMaxEntries> counts_;
    size_t size_ = 1;
    std::vector<uint8_t> indices_;
    size_t indexCount_ = 0;
    std::vector<uint32_t> starts_;  // a row's run starts
    std::vector<uint32_t> runs_;
    size_t runCount_ = 0;
};

}  // namespace kelvane::cli
