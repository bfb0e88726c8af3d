// Construction and reset of the decoder state.
#include "dvbsub/subtitle_decoder.h"

#include <algorithm>

#include "dvbsub/default_cluts.h"

namespace kelvane {

// Never-drawn and cleared pixels are all four bytes 0, not only alpha.
SubtitleDecoder::SubtitleDecoder() {
    BuildDefaultClut256(defaultClut256);
    BuildDefaultClut16(defaultClut16);
    BuildDefaultClut4(defaultClut4);
    bitmap = std::make_unique<uint32_t[]>(static_cast<size_t>(bitmapWidth) * bitmapHeight);
}

void SubtitleDecoder::Reset() {
    page = PageComposition{};
    std::fill(std::begin(regionSlots), std::end(regionSlots), RegionRecord{});
    std::fill_n(bitmap.get(), static_cast<size_t>(bitmapWidth) * bitmapHeight, 0u);
}

const ClutRecord* SubtitleDecoder::FindClut(uint8_t clutId) const {
    for (const ClutRecord& clut : clutSlots) {
        if (clut.inUse && clut.clutId == clutId) return &clut;
    }
    return nullptr;
}

}  // namespace kelvane
