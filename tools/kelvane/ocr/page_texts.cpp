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

TextCue PageCue(const PageRecord& record, const RecognisedPage& read) {
    TextCue cue;
    cue.startMs = record.startMs;
    cue.endMs = record.endMs;
    for (size_t i = 0; i < read.lines.size(); ++i)
        cue.lines.push_back({read.lines[i], i < read.colours.size() ? read.colours[i] : "",
                             i < read.spans.size() ? read.spans[i] : std::vector<CueSpan>{}});
    cue.placement = read.placement;
    return cue;
}

}  // namespace

PageTexts::PageTexts(const std::vector<std::string>& streamLanguages, unsigned workers, LiveCues mode)
    : languageSet_(SetIndices(streamLanguages)),
      pool_(DistinctSets(streamLanguages), workers),
      pages_(streamLanguages.size()),
      lastStarted_(streamLanguages.size(), 0),
      joiners_(streamLanguages.size(), LiveCueJoiner(mode)) {}

void PageTexts::OnPageText(std::function<void(size_t, const PageRecord&, const std::string&)> sink) {
    onPageText_.push_back(std::move(sink));
}

void PageTexts::OnCue(std::function<void(size_t, const TextCue&)> sink) { onCue_.push_back(std::move(sink)); }

void PageTexts::Started(size_t stream, const PageRecord& record, const PageBitmap& bitmap) {
    if (record.number <= lastStarted_[stream]) return;
    lastStarted_[stream] = record.number;
    pool_.Submit(PageCutout::Cut(bitmap, record.box), languageSet_[stream]);
    ++submitted_;
    reading_.push_back(stream);
    pages_[stream].push_back({record, false, false, {}});
    TakeReady();
}

void PageTexts::Ended(size_t stream, const PageRecord& record) {
    for (Page& page : pages_[stream]) {
        if (page.record.number != record.number || page.ended) continue;
        page.record = record;
        page.ended = true;
        HandOn(stream, false);
        break;
    }
    TakeReady();
}

void PageTexts::TakeReady() {
    pool_.TakeReady([this](RecognisedPage&& page) { Read(std::move(page)); });
}

void PageTexts::Read(RecognisedPage&& text) {
    const size_t stream = reading_.front();
    reading_.pop_front();
    for (Page& page : pages_[stream]) {
        if (page.read) continue;
        page.read = true;
        page.text = std::move(text);
        break;
    }
    HandOn(stream, false);
}

void PageTexts::HandOn(size_t stream, bool all) {
    std::deque<Page>& pages = pages_[stream];
    while (!pages.empty() && pages.front().read && (all || pages.front().ended)) {
        const Page& page = pages.front();
        const TextCue cue = PageCue(page.record, page.text);
        if (!onPageText_.empty()) {
            const std::string text = CueText(cue);
            for (const auto& sink : onPageText_) sink(stream, page.record, text);
        }
        if (!cue.lines.empty())
            joiners_[stream].Add(cue, [&](const TextCue& joined) {
                for (const auto& sink : onCue_) sink(stream, joined);
            });
        pages.pop_front();
    }
}

void PageTexts::Finish(const std::function<void(size_t done, size_t total)>& progress) {
    if (finished_) return;
    finished_ = true;
    for (RecognisedPage& page : pool_.Finish([&](size_t done) {
             if (progress) progress(done, submitted_);
         }))
        Read(std::move(page));
    for (size_t stream = 0; stream < pages_.size(); ++stream) {
        HandOn(stream, true);
        joiners_[stream].Finish([&](const TextCue& joined) {
            for (const auto& sink : onCue_) sink(stream, joined);
        });
    }
}

}  // namespace kelvane::cli
