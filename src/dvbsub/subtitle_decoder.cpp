// Construction, reset and the look-ups of the decoder state.
#include "dvbsub/subtitle_decoder.h"

#include <algorithm>
#include <new>

#include "dvbsub/default_cluts.h"

namespace kelvane {
namespace {

constexpr int32_t kDefaultWidth = 720;
constexpr int32_t kDefaultHeight = 576;

}  // namespace

// Never-drawn and cleared pixels are all four bytes 0, not only alpha.
SubtitleDecoder::SubtitleDecoder(StoreBudget* growth) : storeBudget(kStoreBytesPerDecoder, growth), growth_(growth) {
    BuildDefaultClut256(defaultClut256);
    BuildDefaultClut16(defaultClut16);
    BuildDefaultClut4(defaultClut4);
    bitmap = AllocatePagePixels(static_cast<size_t>(bitmapWidth) * bitmapHeight);
    if (!bitmap) throw std::bad_alloc();
}

SubtitleDecoder::~SubtitleDecoder() {
    for (RegionStore& store : regionStores) store.Release(storeBudget);
    if (growth_ != nullptr) growth_->Give(bitmapGrowth_);
}

SubtitleDecoder::Resize SubtitleDecoder::ResizeBitmap(int32_t width, int32_t height) {
    const size_t pixels = static_cast<size_t>(width) * height;
    const size_t bytes = pixels * sizeof(uint32_t);
    const size_t growth = bytes > kDefaultBitmapBytes ? bytes - kDefaultBitmapBytes : 0;
    if (growth_ != nullptr && growth > growth_->Available() + bitmapGrowth_) return Resize::OverBudget;
    // The new bitmap comes zeroed and untouched (see AllocatePagePixels):
    // while the old one is still held, none of its pages is resident.
    PagePixels replacement = AllocatePagePixels(pixels);
    if (!replacement) return Resize::NoMemory;
    if (growth_ != nullptr) {
        growth_->Give(bitmapGrowth_);
        growth_->Take(growth);
    }
    bitmapGrowth_ = growth;
    bitmap = std::move(replacement);
    bitmapWidth = width;
    bitmapHeight = height;
    // A larger page gets its share of the packet's work, up to one HD page.
    const int64_t share = std::min(static_cast<int64_t>(pixels), kPagePixelWork);
    if (share > pageWork) {
        pixelWork.Add(share - pageWork);
        pageWork = share;
    }
    return Resize::Done;
}

// Should a 720 x 576 bitmap not be had in place of a bitmap of another
// size, the old one stays, with its size, transparent, and the page is
// unavailable. A bitmap that is kept is cleared whole: a host may have
// written to it.
void SubtitleDecoder::Reset() {
    page = PageComposition{};
    DiscardRegionsAndCluts();
    for (RegionStore& store : regionStores) store.Release(storeBudget);
    const size_t pixels = static_cast<size_t>(kDefaultWidth) * kDefaultHeight;
    bool replaced = false;
    if (static_cast<size_t>(bitmapWidth) * bitmapHeight != pixels) {
        replaced = ResizeBitmap(kDefaultWidth, kDefaultHeight) == Resize::Done;
        pageUnavailable = replaced ? 0 : 1;
    } else {
        bitmapWidth = kDefaultWidth;
        bitmapHeight = kDefaultHeight;
        pageUnavailable = 0;
    }
    if (!replaced) std::fill_n(bitmap.get(), static_cast<size_t>(bitmapWidth) * bitmapHeight, 0u);
    windowLeft = 0;
    windowTop = 0;
    windowWidth = bitmapWidth;
    windowHeight = bitmapHeight;
    composer_.Forget();
    pageCleared = 1;
}

// Region slots and CLUT slots as at construction (a slot not in use is all
// zero already); the stores keep their memory for the regions to come.
void SubtitleDecoder::DiscardRegionsAndCluts() {
    for (int s = 0; s < kRegionSlotCount; ++s) {
        if (regionSlots[s].inUse) regionSlots[s] = RegionRecord{};
        regionStores[s].Empty();
    }
    lastRegionSlot = -1;
    for (ClutRecord& clut : clutSlots) {
        if (clut.inUse) clut = ClutRecord{};
    }
    lastClutSlot = -1;
}

int SubtitleDecoder::FindRegionSlot(uint8_t regionId) const {
    for (int s = 0; s < kRegionSlotCount; ++s) {
        if (regionSlots[s].inUse && regionSlots[s].regionId == regionId) return s;
    }
    return -1;
}

const ClutRecord* SubtitleDecoder::FindClut(uint8_t clutId) const {
    for (const ClutRecord& clut : clutSlots) {
        if (clut.inUse && clut.clutId == clutId) return &clut;
    }
    return nullptr;
}

// The region's CLUT, or where its CLUT_id is not defined the default CLUT
// of its depth; none for a reserved depth.
const ClutRecord* SubtitleDecoder::ClutOfRegion(const RegionRecord& region) const {
    if (const ClutRecord* clut = FindClut(region.clutId)) return clut;
    switch (region.depth) {
    case 1: return &defaultClut4;
    case 2: return &defaultClut16;
    case 3: return &defaultClut256;
    default: return nullptr;
    }
}

}  // namespace kelvane
