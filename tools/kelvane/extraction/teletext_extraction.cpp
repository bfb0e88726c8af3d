/*
 * Collects the teletext pages the library decodes and feeds them to one set of cues per chosen
 * page, matched by index. Register comes before reading starts, Take is called during reading to
 * fetch a delivered page, and Finish closes the cues with the latest time Take has seen.
 */
#include "extraction/teletext_extraction.h"

#include "cli_error.h"
#include "info/info_report.h"
#include "text/hex_text.h"

#include <algorithm>

namespace kelvane::cli {

// The cues are sized from the member `pages_`, since the parameter has already been moved from;
// `pages_` must therefore be initialised first.
TeletextExtraction::TeletextExtraction(IKelvane& extractor, std::vector<SelectedTeletextPage> pages,
                                       std::vector<int64_t> originTicks, int64_t delayMs)
    : pages_(std::move(pages)), originTicks_(std::move(originTicks)), delayMs_(delayMs), cues_(pages_.size()) {
    void* out = nullptr;
    if (extractor.QueryInterface(IID_IKelvane2, &out) != S_OK)
        throw CliError("the library has no teletext decoder (no IKelvane2)");
    extractor2_ = static_cast<IKelvane2*>(out);
}

TeletextExtraction::~TeletextExtraction() { extractor2_->Release(); }

void TeletextExtraction::Register() {
    for (const SelectedTeletextPage& page : pages_) {
        HRESULT hr = extractor2_->AddTeletextPage(page.pid, page.number.magazine, page.number.page);
        if (FAILED(hr))
            throw CliError("cannot register teletext page " + TeletextPageText(page.number) + " on PID " +
                           HexText(page.pid, 4) + " (" + ResultName(hr) + ")");
    }
}

// False means that no teletext page was waiting, so the caller may treat the data as DVB. True
// means one was consumed, even if it is not among the chosen pages.
bool TeletextExtraction::Take() {
    KelvaneTeletextPage delivered{};
    if (extractor2_->GetTeletextPage(&delivered) != S_OK) return false;
    size_t index = 0;
    // Teletext transmits magazine 8 as 0, so only the low three bits are compared: 8 & 7 and 0 & 7
    // are both 0.
    while (index < pages_.size() &&
           !(pages_[index].pid == delivered.pid && (pages_[index].number.magazine & 7) == (delivered.magazine & 7) &&
             pages_[index].number.page == delivered.pageNumber))
        ++index;
    if (index == pages_.size()) return true;
    KelvanePageInfo info{};
    // The timeline runs at 90 ticks a millisecond. With timeline 990000, origin 900000 and a delay
    // of 500, the page starts at 90000 / 90 + 500 = 1500 ms.
    const int64_t timeline = extractor2_->GetPageInfo(&info) == S_OK ? info.timelineTime : 0;
    // Before 0 too; the cues move such pages to 0.
    const int64_t ms = (timeline - originTicks_[index]) / 90 + delayMs_;
    latestMs_ = std::max(latestMs_, ms);
    std::vector<TeletextRowText> rows;
    for (int32_t r = 0; r < delivered.rowCount; ++r) {
        KelvaneTeletextRow row{};
        uint8_t text[KELVANE_TELETEXT_ROW_TEXT_CAPACITY] = {};
        if (extractor2_->GetTeletextRow(r, &row, text, sizeof text) == S_OK)
            rows.push_back({row.rowNumber, row.colour,
                            std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(row.textLength))});
    }
    cues_[index].AddPage(ms, rows);
    return true;
}

void TeletextExtraction::OnCueEnded(const std::function<void(size_t page, const TeletextCue& cue)>& sink) {
    // Each callback holds its own copy of the sink and its page index, so the caller's function
    // object need not stay alive.
    for (size_t i = 0; i < cues_.size(); ++i) cues_[i].OnEnded([sink, i](const TeletextCue& cue) { sink(i, cue); });
}

void TeletextExtraction::Finish() {
    for (TeletextCues& cues : cues_) cues.Finish(latestMs_);
}

}  // namespace kelvane::cli
