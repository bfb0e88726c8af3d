#include "writers/colour_table.h"

namespace kelvane::cli {

namespace {

constexpr size_t kFirstSize = 1024;  // a power of two

size_t Slot(uint32_t colour, size_t mask) { return (colour * 0x9E3779B1u >> 7) & mask; }

}  // namespace

ColourTable::ColourTable() : slots_(kFirstSize) {}

ColourTable::Entry& ColourTable::Find(uint32_t colour) {
    // At most half full, so that a search ends soon.
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = Slot(colour, mask);; at = (at + 1) & mask) {
        Entry& entry = slots_[at];
        if (entry.colour == colour) return entry;
        if (entry.colour == 0) {
            entry.colour = colour;
            ++used_;
            return entry;
        }
    }
}

void ColourTable::Grow() {
    std::vector<Entry> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Entry& entry : old) {
        if (entry.colour == 0) continue;
        size_t at = Slot(entry.colour, mask);
        while (slots_[at].colour != 0) at = (at + 1) & mask;
        slots_[at] = entry;
    }
}

std::vector<ColourTable::Entry> ColourTable::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(used_);
    for (const Entry& entry : slots_)
        if (entry.colour != 0) entries.push_back(entry);
    return entries;
}

}  // namespace kelvane::cli
