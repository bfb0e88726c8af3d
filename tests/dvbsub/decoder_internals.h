// The decoder model's state that a test sets up or looks at directly: CLUTs
// whose entries are pixels no CLUT definition can give (an index CLUT that
// shows each pixel code as a colour), the slots that regions and CLUTs take,
// and the default CLUTs. Everything else a test reads through the decoder's
// public accessors.
#pragma once

#include <cstdint>

#include "dvbsub/subtitle_decoder.h"

namespace kelvane {

struct DecoderInternals {
    explicit DecoderInternals(SubtitleDecoder& decoder)
        : page(decoder.page),
          regionSlots(decoder.regionSlots),
          clutSlots(decoder.clutSlots),
          lastRegionSlot(decoder.lastRegionSlot),
          lastClutSlot(decoder.lastClutSlot),
          defaultClut256(decoder.defaultClut256),
          defaultClut16(decoder.defaultClut16),
          defaultClut4(decoder.defaultClut4) {}

    PageComposition& page;
    RegionRecord (&regionSlots)[kRegionSlotCount];
    ClutRecord (&clutSlots)[kClutSlotCount];
    int32_t& lastRegionSlot;
    int32_t& lastClutSlot;
    ClutRecord& defaultClut256;
    ClutRecord& defaultClut16;
    ClutRecord& defaultClut4;
};

namespace test {

inline DecoderInternals Internals(SubtitleDecoder& decoder) { return DecoderInternals(decoder); }
// The tests' decoders are never const objects: a const view of one may be
// looked into as well.
inline DecoderInternals Internals(const SubtitleDecoder& decoder) {
    return DecoderInternals(const_cast<SubtitleDecoder&>(decoder));
}

}  // namespace test
}  // namespace kelvane
