// Construction, page registration, the queue of ended pages and reset.
#include "teletext/teletext_decoder.h"

#include <algorithm>
#include <cstring>

namespace kelvane {

namespace {

// Period of the 33-bit PES time stamps (ISO/IEC 13818-1 2.4.3.7).
constexpr int64_t kPtsModulus = int64_t{1} << 33;

bool SameText(const TeletextPage& a, const TeletextPage& b) {
    if (a.rowCount != b.rowCount) return false;
    for (int32_t i = 0; i < a.rowCount; ++i) {
        const TeletextRow& x = a.rows[i];
        const TeletextRow& y = b.rows[i];
        if (x.rowNumber != y.rowNumber || x.colour != y.colour || x.textLength != y.textLength ||
            std::memcmp(x.text, y.text, static_cast<size_t>(x.textLength)) != 0)
            return false;
    }
    return true;
}

}  // namespace

TeletextDecoder::TeletextDecoder() {
    std::fill(std::begin(inTransmission_), std::end(inTransmission_), -1);
    std::fill(std::begin(magazineDesignation_), std::end(magazineDesignation_), int16_t{-1});
}

size_t TeletextDecoder::HeldBytes(int32_t pages) {
    return sizeof(TeletextDecoder) + static_cast<size_t>(pages) * sizeof(PageSlot);
}

bool TeletextDecoder::AddPage(uint8_t magazine, uint8_t pageNumber, CharacterGroup group) {
    magazine &= 7;
    if (FindSlot(magazine, pageNumber) >= 0) return true;
    if (slotCount_ == kMaxTeletextPages) return false;
    slots_[slotCount_] = std::make_unique<PageSlot>(FreshSlot(magazine, pageNumber, group));
    ++slotCount_;
    return true;
}

TeletextDecoder::PageSlot TeletextDecoder::FreshSlot(uint8_t magazine, uint8_t pageNumber, CharacterGroup group) {
    PageSlot slot;
    slot.magazine = magazine;
    slot.pageNumber = pageNumber;
    slot.group = group;
    slot.shown.magazine = slot.ended.magazine = magazine == 0 ? 8 : magazine;
    slot.shown.pageNumber = slot.ended.pageNumber = pageNumber;
    return slot;
}

int32_t TeletextDecoder::FindSlot(uint8_t magazine, uint8_t pageNumber) const {
    for (int32_t i = 0; i < slotCount_; ++i) {
        if (slots_[i]->magazine == magazine && slots_[i]->pageNumber == pageNumber) return i;
    }
    return -1;
}

void TeletextDecoder::EndTransmission(uint8_t magazine) {
    const int32_t index = inTransmission_[magazine];
    if (index < 0) return;
    inTransmission_[magazine] = -1;
    PageSlot& slot = *slots_[index];
    ComposePage(slot);
    if (!slot.queued) {
        slot.queued = true;
        queue_[(queueStart_ + queueLength_) % kMaxTeletextPages] = index;
        ++queueLength_;
    }
}

void TeletextDecoder::FinishPages() {
    for (uint8_t magazine = 0; magazine < 8; ++magazine) EndTransmission(magazine);
    finishing_ = true;
}

// A page that still shows text at the end of the stream is cleared at the
// last time stamp the stream carried, when that lies after the page's own
// (less than 2^32 ticks ahead, across the 33-bit wrap).
const TeletextPage* TeletextDecoder::TakeEndOfShownPage() {
    if (!finishing_ || !pesHasPts_) return nullptr;
    for (int32_t i = 0; i < slotCount_; ++i) {
        TeletextPage& shown = slots_[i]->shown;
        if (shown.rowCount == 0 || !shown.hasPts) continue;
        const int64_t ahead = (pesPts_ - shown.pts) & (kPtsModulus - 1);
        if (ahead == 0 || ahead >= kPtsModulus / 2) continue;
        shown.rowCount = 0;
        shown.pts = pesPts_;
        return &shown;
    }
    finishing_ = false;
    return nullptr;
}

const TeletextPage* TeletextDecoder::TakeCompletedPage() {
    while (queueLength_ > 0) {
        PageSlot& slot = *slots_[queue_[queueStart_]];
        queueStart_ = (queueStart_ + 1) % kMaxTeletextPages;
        --queueLength_;
        slot.queued = false;
        const bool changed = !SameText(slot.ended, slot.shown);
        slot.shown = slot.ended;
        if (changed) return &slot.shown;
    }
    return TakeEndOfShownPage();
}

void TeletextDecoder::Reset() {
    for (int32_t i = 0; i < slotCount_; ++i) {
        PageSlot& slot = *slots_[i];
        slot = FreshSlot(slot.magazine, slot.pageNumber, slot.group);
    }
    std::fill(std::begin(inTransmission_), std::end(inTransmission_), -1);
    std::fill(std::begin(magazineDesignation_), std::end(magazineDesignation_), int16_t{-1});
    queueStart_ = 0;
    queueLength_ = 0;
    pesHasPts_ = false;
    pesPts_ = 0;
    finishing_ = false;
}

}  // namespace kelvane
