// The section numbers of one table that have been taken (ISO/IEC 13818-1
// 2.4.4: section_number and last_section_number). The first good section of
// each number stands whatever its version_number; the table is complete
// once every number from 0 to the last one announced has been taken.
#pragma once

#include <cstdint>

namespace kelvane {

class SectionNumbers {
public:
    // True when sectionNumber is taken now: not seen before and within
    // lastSectionNumber, which becomes the table's last number.
    bool Take(uint8_t sectionNumber, uint8_t lastSectionNumber) {
        if (sectionNumber > lastSectionNumber) return false;
        last_ = lastSectionNumber;
        any_ = true;
        uint32_t& word = seen_[sectionNumber >> 5];
        const uint32_t bit = 1u << (sectionNumber & 31);
        if ((word & bit) != 0) return false;
        word |= bit;
        return true;
    }

    bool Complete() const {
        if (!any_) return false;
        for (int n = 0; n <= last_; ++n) {
            if ((seen_[n >> 5] & (1u << (n & 31))) == 0) return false;
        }
        return true;
    }

private:
    uint32_t seen_[8] = {};
    uint8_t last_ = 0;
    bool any_ = false;
};

}  // namespace kelvane
