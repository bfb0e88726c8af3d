// The teletext side of `kelvane extract`: registers the chosen teletext
// subtitle pages through IKelvane2 and turns each page that GetNextSubtitle
// delivers into cues, on the recording's timeline.
#pragma once

#include "cues/teletext_cues.h"
#include "extraction/teletext_selection.h"

#include <kelvane/kelvane.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kelvane::cli {

class TeletextExtraction {
public:
    // originTicks: per page, the timeline time (90 kHz) that becomes 0;
    // delayMs is added to every time. Throws CliError when the extractor has
    // no IKelvane2.
    TeletextExtraction(IKelvane& extractor, std::vector<SelectedTeletextPage> pages, std::vector<int64_t> originTicks,
                       int64_t delayMs);
    ~TeletextExtraction();
    TeletextExtraction(const TeletextExtraction&) = delete;
    TeletextExtraction& operator=(const TeletextExtraction&) = delete;

    // AddTeletextPage for every page; throws CliError when one is refused.
    void Register();
    // After GetNextSubtitle gave a page: true when it was one of the
    // teletext pages, whose rows are then taken.
    bool Take();
    // The end of the file ends every cue still shown.
    void Finish();
    // Called with the index of the page and each of its cues as it ends.
    void OnCueEnded(const std::function<void(size_t page, const TeletextCue& cue)>& sink);

    const std::vector<SelectedTeletextPage>& Pages() const { return pages_; }
    // Per page, what became of its cues.
    const std::vector<TeletextCues>& Cues() const { return cues_; }

private:
    IKelvane2* extractor2_ = nullptr;
    std::vector<SelectedTeletextPage> pages_;
    std::vector<int64_t> originTicks_;
    int64_t delayMs_;
    std::vector<TeletextCues> cues_;
    int64_t latestMs_ = 0;  // the latest time a page came
};

}  // namespace kelvane::cli
