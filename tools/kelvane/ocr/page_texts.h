// The text of the pages of the selected streams: each page is handed to the
// recognition workers as it starts to be shown, its times are taken when it
// ends, and at the end each stream's pages become its cues. The writers of
// several text formats share one: a page handed over again, and Finish
// called again, change nothing.
#pragma once

#include "cues/live_cues.h"
#include "extraction/page_timeline.h"
#include "ocr/recognition_pool.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli {

class PageTexts {
public:
    // `streamLanguages`: the Tesseract languages of each stream ("eng",
    // "eng+fra"), in the order of the stream indices. Throws CliError when
    // a language's data is missing.
    PageTexts(const std::vector<std::string>& streamLanguages, unsigned workers);

    // A page of `stream` starts to be shown with `bitmap`; `record.box` is
    // what it shows.
    void Started(size_t stream, const PageRecord& record, const PageBitmap& bitmap);
    // The page's end is known.
    void Ended(size_t stream, const PageRecord& record);

    // Waits for the pages still being read, calling `progress` with the
    // pages read and the pages in all.
    void Finish(const std::function<void(size_t done, size_t total)>& progress);

    // After Finish: the cues of a stream, and the text of its page `number`
    // (lines joined by '\n'; empty for a page of no text or not read).
    std::vector<TextCue> Cues(size_t stream, LiveCues mode) const;
    std::string PageText(size_t stream, int number) const;

private:
    struct Page {
        int number = 0;
        size_t job = 0;
        int64_t startMs = 0;
        int64_t endMs = 0;
    };

    const RecognisedPage* Read(const Page& page) const;

    std::vector<size_t> languageSet_;  // per stream, into the pool's sets
    RecognitionPool pool_;
    size_t submitted_ = 0;
    std::vector<std::vector<Page>> pages_;  // per stream, in start order
    std::vector<RecognisedPage> read_;      // per job
    bool finished_ = false;
};

}  // namespace kelvane::cli
