#include "ocr/page_texts.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

std::vector<std::string> DistinctSets(const std::vector<std::string>& streamLanguages) {
    std::vector<std::string> sets;
    for (const std::string& languages : streamLanguages)
        if (std::find(sets.begin(), sets.end(), languages) == sets.end()) sets.push_back(languages);
    return sets;
}

std::vector<size_t> SetIndices(const std::vector<std::string>& streamLanguages) {
    std::vector<std::string> sets = DistinctSets(streamLanguages);
    std::vector<size_t> indices;
    for (const std::string& languages : streamLanguages)
        indices.push_back(static_cast<size_t>(std::find(sets.begin(), sets.end(), languages) - sets.begin()));
    return indices;
}

TextCue PageCue(int64_t startMs, int64_t endMs, const RecognisedPage& read) {
    TextCue cue;
    cue.startMs = startMs;
    cue.endMs = endMs;
    for (size_t i = 0; i < read.lines.size(); ++i)
        cue.lines.push_back({read.lines[i], i < read.colours.size() ? read.colours[i] : "",
                             i < read.spans.size() ? read.spans[i] : std::vector<CueSpan>{}});
    cue.placement = read.placement;
    return cue;
}

}  // namespace

PageTexts::PageTexts(const std::vector<std::string>& streamLanguages, unsigned workers)
    : languageSet_(SetIndices(streamLanguages)),
      pool_(DistinctSets(streamLanguages), workers),
      pages_(streamLanguages.size()) {}

void PageTexts::Started(size_t stream, const PageRecord& record, const PageBitmap& bitmap) {
    if (!pages_[stream].empty() && pages_[stream].back().number == record.number) return;
    pool_.Submit(PageCutout::Cut(bitmap, record.box), languageSet_[stream]);
    pages_[stream].push_back({record.number, submitted_++, record.startMs, record.endMs});
}

void PageTexts::Ended(size_t stream, const PageRecord& record) {
    for (auto page = pages_[stream].rbegin(); page != pages_[stream].rend(); ++page) {
        if (page->number == record.number) {
            page->startMs = record.startMs;
            page->endMs = record.endMs;
            return;
        }
    }
}

void PageTexts::Finish(const std::function<void(size_t done, size_t total)>& progress) {
    if (finished_) return;
    finished_ = true;
    read_ = pool_.Finish([&](size_t done) {
        if (progress) progress(done, submitted_);
    });
}

const RecognisedPage* PageTexts::Read(const Page& page) const {
    return page.job < read_.size() ? &read_[page.job] : nullptr;
}

std::vector<TextCue> PageTexts::Cues(size_t stream, LiveCues mode) const {
    std::vector<TextCue> cues;
    for (const Page& page : pages_[stream]) {
        const RecognisedPage* read = Read(page);
        if (read && !read->lines.empty()) cues.push_back(PageCue(page.startMs, page.endMs, *read));
    }
    return JoinLiveSteps(cues, mode);
}

std::string PageTexts::PageText(size_t stream, int number) const {
    for (const Page& page : pages_[stream]) {
        const RecognisedPage* read = Read(page);
        if (page.number == number && read) return CueText(PageCue(page.startMs, page.endMs, *read));
    }
    return {};
}

}  // namespace kelvane::cli
