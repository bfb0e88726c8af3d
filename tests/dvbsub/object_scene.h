// A decoder whose page shows region 1 (600 x 64) at (100, 50) with
// object 7, for drawing object data in tests.
#pragma once

#include <optional>

#include "dvbsub/segment_builder.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane::test {

constexpr int kRegionX = 100;
constexpr int kRegionY = 50;
constexpr int kRegionWidth = 600;
constexpr int kRegionHeight = 64;
constexpr uint16_t kObject = 7;

struct ObjectScene {
    SubtitleDecoder decoder;

    // clutEntries: the size of a defined CLUT 5 whose entry i is the pixel i
    // with alpha 255, entry 0 transparent; none leaves CLUT 5 undefined.
    // background: the region's background code, which its new store holds;
    // none gives code 0.
    explicit ObjectScene(std::optional<uint16_t> clutEntries = 256, uint8_t depth = 3,
                         std::vector<ObjectEntry> objects = {{kObject, 0, 0}},
                         std::optional<uint8_t> background = std::nullopt) {
        if (clutEntries) {
            ClutRecord& clut = Internals(decoder).clutSlots[0];
            clut.inUse = 1;
            clut.clutId = 5;
            clut.entryCount = *clutEntries;
            for (uint32_t i = 1; i < 256; ++i) clut.entries[i] = 0xFF000000u | i;
            Internals(decoder).lastClutSlot = 0;
        }
        RegionSpec region;
        region.width = kRegionWidth;
        region.height = kRegionHeight;
        region.depth = depth;
        region.code8 = background.value_or(0);
        region.objects = std::move(objects);
        Decode(decoder, PesData({PageCompositionSegment({{1, kRegionX, kRegionY}}), RegionCompositionSegment(region)}));
    }

    DecodeResult Draw(const Bytes& top, const Bytes& bottom = {}) {
        return Decode(decoder, PesData({ObjectDataSegment(kObject, top, bottom), EndOfDisplaySet()}));
    }

    // The codes of row y of the region's store, from column 0 on.
    std::vector<uint8_t> StoreRow(int y, int count) const {
        const uint8_t* codes = decoder.RegionStores()[0].Row(y);
        return std::vector<uint8_t>(codes, codes + count);
    }

    // The pixels of row y from column x on.
    std::vector<uint32_t> Row(int y, int x, int count) const {
        std::vector<uint32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(Pixel(decoder, x + i, y));
        return out;
    }
};

// Pixels of index-CLUT entries: runs of (entry, count).
inline std::vector<uint32_t> Runs(std::initializer_list<std::pair<uint32_t, int>> runs) {
    std::vector<uint32_t> out;
    for (const auto& [entry, count] : runs) out.insert(out.end(), count, entry == 0 ? 0u : 0xFF000000u | entry);
    return out;
}

inline const Bytes kEndOfLine{0xF0};

}  // namespace kelvane::test
