// The teletext pages registered on one PID, kept as a small list until the
// PID's first packet gives the channel its decoder.
#pragma once

#include <cstdint>

#include "teletext/character_sets.h"
#include "teletext/teletext_records.h"

namespace kelvane {

struct TeletextPageList {
    struct Entry {
        uint8_t magazine = 0;  // 0 to 7, 0 meaning 8
        uint8_t pageNumber = 0;
        CharacterGroup group = CharacterGroup::WesternEurope;
    };

    // Adds the page unless it is listed (it keeps its first group); false
    // when kMaxTeletextPages pages are listed.
    bool Add(uint8_t magazine, uint8_t pageNumber, CharacterGroup group) {
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i].magazine == magazine && entries[i].pageNumber == pageNumber) return true;
        }
        if (count == kMaxTeletextPages) return false;
        entries[count++] = Entry{magazine, pageNumber, group};
        return true;
    }

    Entry entries[kMaxTeletextPages];
    int32_t count = 0;
};

}  // namespace kelvane
