#include "extraction/page_timeline.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

constexpr int64_t kTicksPerSecond = 90000;

// A page time-out of 0 is taken as "none given": such a page lasts until the
// stream's next display set, and ends at its own start at the end of the file.
// `clip`: how far the page's start was moved from its time (to 0).
int64_t TimeOutEnd(const PageRecord& page, int64_t clip) {
    return page.startTicks - clip + page.pageTimeOut * kTicksPerSecond;
}

}  // namespace

int64_t TicksToMs(int64_t ticks) {
    const int64_t ms = ticks / kTicksPerMs;
    return ticks % kTicksPerMs < 0 ? ms - 1 : ms;
}

void PageTimeline::SetEnd(PageRecord& page, int64_t endTicks) {
    page.endTicks = std::max(endTicks, page.startTicks);
    page.endMs = TicksToMs(page.endTicks);
    page.timelineEndTicks = page.timelineStartTicks + clip_ + (page.endTicks - page.startTicks);
}

bool PageTimeline::EndsAfterZero(const SetTime& start, int pageTimeOut, const SetTime* next) {
    const int64_t timeOutEnd = start.ticks + pageTimeOut * kTicksPerSecond;
    const int64_t end = next == nullptr   ? timeOutEnd
                        : pageTimeOut > 0 ? std::min(next->ticks, timeOutEnd)
                                          : next->ticks;
    return end > 0;
}

bool PageTimeline::EndShownPage(const SetTime& time) {
    if (!shown_) return false;
    shown_ = false;
    PageRecord& page = last_;
    SetEnd(page, page.pageTimeOut > 0 ? std::min(time.ticks, TimeOutEnd(page, clip_)) : time.ticks);
    return true;
}

PageRecord& PageTimeline::StartPage(const SetTime& time, int pageTimeOut, const PixelBox& box) {
    EndShownPage(time);
    PageRecord page;
    page.number = last_.number + 1;
    page.pid = pid_;
    // A page shown since before 0 starts at 0; its end stays where it is.
    page.startTicks = std::max<int64_t>(0, time.ticks);
    page.startMs = TicksToMs(page.startTicks);
    clip_ = page.startTicks - time.ticks;
    page.timelineStartTicks = time.timelineTicks;
    page.ptsPresent = time.ptsPresent;
    page.pts = time.pts;
    page.pageTimeOut = pageTimeOut;
    page.box = box;
    SetEnd(page, TimeOutEnd(page, clip_));
    last_ = std::move(page);
    shown_ = true;
    return last_;
}

bool PageTimeline::Finish() {
    if (!shown_) return false;
    shown_ = false;
    SetEnd(last_, TimeOutEnd(last_, clip_));
    return true;
}

bool PageTimeline::FinishAt(int64_t reached) {
    if (!shown_) return false;
    if (reached <= last_.timelineStartTicks) return Finish();
    shown_ = false;
    // On the output clock, which runs `clip_` behind the timeline from the
    // page's start; a page without time-out lasts until then.
    const int64_t end = last_.startTicks - clip_ + (reached - last_.timelineStartTicks);
    SetEnd(last_, last_.pageTimeOut > 0 ? std::min(end, TimeOutEnd(last_, clip_)) : end);
    return true;
}

}  // namespace kelvane::cli
