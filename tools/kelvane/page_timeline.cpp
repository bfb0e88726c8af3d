#include "page_timeline.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

constexpr int64_t kMsPerSecond = 1000;

// A page time-out of 0 is taken as "none given": such a page lasts until the
// stream's next display set, and ends at its own start at the end of the file.
int64_t TimeOutEnd(const PageRecord& page)
{
    return page.pageTimeOut > 0 ? page.startMs + page.pageTimeOut * kMsPerSecond : page.startMs;
}

}  // namespace

void PageTimeline::EndShownPage(int64_t timeMs)
{
    if (!shown_)
        return;
    shown_ = false;
    PageRecord& page = pages_.back();
    int64_t end = page.pageTimeOut > 0 ? std::min(timeMs, TimeOutEnd(page)) : timeMs;
    page.endMs = std::max(end, page.startMs);
}

PageRecord& PageTimeline::StartPage(int64_t timeMs, int pageTimeOut, const PixelBox& box)
{
    EndShownPage(timeMs);
    PageRecord page;
    page.number = static_cast<int>(pages_.size()) + 1;
    page.pid = pid_;
    page.startMs = timeMs;
    page.pageTimeOut = pageTimeOut;
    page.box = box;
    page.endMs = TimeOutEnd(page);
    pages_.push_back(page);
    shown_ = true;
    return pages_.back();
}

void PageTimeline::Finish()
{
    if (!shown_)
        return;
    shown_ = false;
    pages_.back().endMs = TimeOutEnd(pages_.back());
}

}  // namespace kelvane::cli
