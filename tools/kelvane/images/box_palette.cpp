#include "images/box_palette.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

uint32_t Shown(uint32_t pixel) { return AlphaOf(pixel) != 0 ? pixel : 0; }

}  // namespace

BoxPalette::BoxPalette() { Clear(); }

void BoxPalette::Clear() {
    keys_.fill(kFree);
    // Colour 0 is entry 0 from the start, so that finding it takes no test
    // of its own.
    keys_[0] = 0;
    entries_[0] = 0;
    colours_[0] = 0;
    counts_[0] = 0;
    size_ = 1;
    indexCount_ = 0;
    runCount_ = 0;
}

int BoxPalette::Probe(uint32_t colour, size_t at) {
    for (;; at = (at + 1) & (kSlots - 1)) {
        if (keys_[at] == colour) return entries_[at];
        if (keys_[at] != kFree) continue;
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
    if (indices_.size() < indexCount_ + area) indices_.resize(indexCount_ + area);
    uint8_t* out = indices_.data() + indexCount_;
    uint8_t* runStart = out;
    // The colour of the run being read and its entry. Subtitle pages are
    // runs of one colour, so a pixel that continues its run costs one
    // comparison.
    uint32_t last = 0;
    uint8_t entry = 0;
    for (int32_t y = 0; y < box.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(box.y + y) * static_cast<size_t>(page.width) + box.x;
        for (int32_t x = 0; x < box.width; ++x) {
            const uint32_t pixel = Shown(row[x]);
            if (pixel != last) {
                counts_[entry] += static_cast<uint64_t>(out - runStart);
                runStart = out;
                const int found = Entry(pixel);
                if (found < 0) return false;
                entry = static_cast<uint8_t>(found);
                last = pixel;
            }
            *out++ = entry;
        }
    }
    counts_[entry] += static_cast<uint64_t>(out - runStart);
    indexCount_ += area;
    return true;
}

bool BoxPalette::AddRuns(const PageBitmap& page, const PixelBox& box) {
    if (box.Empty()) return true;
    const auto width = static_cast<uint32_t>(box.width);
    if (width > kMaxRunLength) return false;
    if (starts_.size() < width + 1) starts_.resize(width + 1);
    uint32_t* starts = starts_.data();
    for (int32_t y = 0; y < box.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(box.y + y) * static_cast<size_t>(page.width) + box.x;
        // Where each run starts, without a branch a pixel: the place is
        // written at every pixel and kept where the colour changes.
        size_t count = 1;
        starts[0] = 0;
        uint32_t last = Shown(row[0]);
        for (uint32_t x = 1; x < width; ++x) {
            const uint32_t pixel = Shown(row[x]);
            starts[count] = x;
            count += pixel != last ? 1 : 0;
            last = pixel;
        }
        starts[count] = width;
        if (runs_.size() < runCount_ + count) runs_.resize(std::max(runCount_ + count, 2 * runs_.size()));
        uint32_t* out = runs_.data() + runCount_;
        for (size_t i = 0; i < count; ++i) {
            const int entry = Entry(Shown(row[starts[i]]));
            if (entry < 0) return false;
            const uint32_t length = starts[i + 1] - starts[i];
            counts_[entry] += length;
            out[i] = static_cast<uint32_t>(entry) << 24 | length;
        }
        runCount_ += count;
    }
    return true;
}

}  // namespace kelvane::cli
