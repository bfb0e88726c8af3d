// IKelvane2's teletext slots: registering a page, and the text of the page
// that the last GetNextSubtitle delivered, copied into host storage.
#include "shell/kelvane_obj.h"

#include <cstring>

#include "extract/teletext_registration.h"

namespace kelvane {

namespace {

const TeletextPage* DeliveredPage(const std::vector<SubtitleChannel>& channels, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= channels.size()) return nullptr;
    return channels[static_cast<size_t>(index)].teletextPage;
}

}  // namespace

HRESULT CKelvaneObj::AddTeletextPage(int32_t pid, int32_t magazine, int32_t page) {
    if (pid < 0 || pid > 0x1FFE || magazine < 0 || magazine > 8 || page < 0 || page > 0xFF) {
        return E_INVALIDARG;
    }
    if (!scanned) return E_NOT_SCANNED;
    switch (kelvane::AddTeletextPage(subtitleChannels, *catalog, pid, static_cast<uint8_t>(magazine),
                                     static_cast<uint8_t>(page), channelBudget, &timelines)) {
    case TeletextAdded::Added: return S_OK;
    case TeletextAdded::DvbChannel: return E_INVALIDARG;
    case TeletextAdded::Full: return E_FAIL;
    case TeletextAdded::NoMemory: return E_OUTOFMEMORY;
    }
    return E_FAIL;
}

HRESULT CKelvaneObj::GetTeletextPage(KelvaneTeletextPage* out) const {
    if (out == nullptr) return E_POINTER;
    const TeletextPage* page = DeliveredPage(subtitleChannels, decodedChannel);
    if (page == nullptr) return E_FAIL;
    KelvaneTeletextPage answer{};
    answer.pid = static_cast<uint32_t>(subtitleChannels[static_cast<size_t>(decodedChannel)].pid);
    answer.magazine = page->magazine;
    answer.pageNumber = page->pageNumber;
    answer.rowCount = page->rowCount;
    *out = answer;
    return S_OK;
}

HRESULT CKelvaneObj::GetTeletextRow(int32_t row, KelvaneTeletextRow* record, uint8_t* text, int32_t capacity) const {
    if (record == nullptr) return E_POINTER;
    const TeletextPage* page = DeliveredPage(subtitleChannels, decodedChannel);
    if (page == nullptr) return E_FAIL;
    if (row < 0 || row >= page->rowCount) return E_INVALIDARG;
    const TeletextRow& shown = page->rows[row];
    *record = KelvaneTeletextRow{shown.rowNumber, static_cast<int32_t>(shown.colour), shown.textLength, 0};
    if (text == nullptr || capacity <= shown.textLength) return S_FALSE;
    std::memcpy(text, shown.text, static_cast<size_t>(shown.textLength) + 1);
    return S_OK;
}

}  // namespace kelvane
