// The colours of a page with a count and a number each: an open-addressing
// table of 32-bit pixels in one flat array, for colours with alpha above 0
// (a pixel of alpha 0 marks a free slot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvane::cli {

class ColourTable {
public:
    struct Entry {
        uint32_t colour = 0;  // 0: free
        uint32_t count = 0;
        uint8_t index = 0;  // set by the caller
    };

    ColourTable();
    // The entry of `colour` (alpha above 0), added with count 0 when new.
    Entry& Find(uint32_t colour);
    // Every colour in the table, in no order.
    std::vector<Entry> Entries() const;

private:
    void Grow();

    std::vector<Entry> slots_;
    size_t used_ = 0;
};

}  // namespace kelvane::cli
