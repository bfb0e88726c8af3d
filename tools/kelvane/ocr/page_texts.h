// The text of the pages of the selected streams: each page is handed to the
// recognition workers as it starts to be shown, its times are taken when it
// ends, and each page's text is handed on in the stream's page order as soon
// as it is read and ended, as a page's text and, live steps joined, as cues.
// Only the pages between the oldest not yet handed on and the newest wait,
// a few per worker. The writers of several text formats share one: a page
// handed over again, and Finish called again, change nothing.
#pragma once

#include "cues/live_cues.h"
#include "extraction/page_timeline.h"
#include "ocr/recognition_pool.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli {

class PageTexts {
public:
    // `streamLanguages`: the Tesseract languages of each stream ("eng",
    // "eng+fra"), in the order of the stream indices. Throws CliError when
    // a language's data is missing.
    PageTexts(const std::vector<std::string>& streamLanguages, unsigned workers, LiveCues mode);

    // Called with each page and its text (lines joined by '\n'; empty for a
    // page of no text), in each stream's page order; every sink gets every
    // page.
    void OnPageText(std::function<void(size_t stream, const PageRecord& record, const std::string& text)> sink);
    // Called with each cue of a stream, in order; every sink gets every cue.
    void OnCue(std::function<void(size_t stream, const TextCue& cue)> sink);

    // A page of `stream` starts to be shown with `bitmap`; `record.box` is
    // what it shows.
    void Started(size_t stream, const PageRecord& record, const PageBitmap& bitmap);
    // The page's end is known.
    void Ended(size_t stream, const PageRecord& record);

    // Waits for the pages still being read, calling `progress` with the
    // pages read and the pages in all, and hands on every page and cue left.
    void Finish(const std::function<void(size_t done, size_t total)>& progress);

private:
    struct Page {
        PageRecord record;
        bool ended = false;
        bool read = false;
        RecognisedPage text;
    };

    void Read(RecognisedPage&& page);
    // Hands on the stream's pages that are read and ended (all that are
    // read when `all`).
    void HandOn(size_t stream, bool all);
    void TakeReady();

    std::vector<size_t> languageSet_;  // per stream, into the pool's sets
    RecognitionPool pool_;
    size_t submitted_ = 0;
    std::deque<size_t> reading_;           // the stream of each page submitted and not yet read, in order
    std::vector<std::deque<Page>> pages_;  // per stream, in start order, until handed on
    std::vector<int> lastStarted_;         // per stream, the number of its last page submitted
    std::vector<LiveCueJoiner> joiners_;   // per stream
    std::vector<std::function<void(size_t, const PageRecord&, const std::string&)>> onPageText_;
    std::vector<std::function<void(size_t, const TextCue&)>> onCue_;
    bool finished_ = false;
};

}  // namespace kelvane::cli
