// The display times of one subtitle stream's pages. A page ends at
// the stream's next display set (a new page or a clear), or at its start plus
// its page time-out, whichever comes first. Times never run back below 0: a
// page shown since before 0 starts at 0 and ends where it ends. Only the
// page last started is kept: the writers take each page as it ends.
#pragma once

#include "images/page_image.h"

#include <cstdint>
#include <string>

namespace kelvane::cli {

constexpr int64_t kTicksPerMs = 90;  // the 90 kHz clock of MPEG time stamps

// When a display set came: on the clock the output counts in (the chosen
// origin with the delay), on the recording's timeline, and as transmitted.
struct SetTime {
    int64_t ticks = 0;          // 90 kHz
    int64_t timelineTicks = 0;  // 90 kHz from the recording's start
    bool ptsPresent = false;
    uint64_t pts = 0;  // 33 bits as transmitted

    // A time known only in milliseconds of the output clock.
    static SetTime FromMs(int64_t ms) { return {ms * kTicksPerMs, ms * kTicksPerMs, false, 0}; }
};

struct PageRecord {
    int number = 0;  // 1, 2, ... within the stream
    uint32_t pid = 0;
    int64_t startMs = 0;  // startTicks and endTicks in whole milliseconds
    int64_t endMs = 0;
    int64_t startTicks = 0;  // output clock, 90 kHz
    int64_t endTicks = 0;
    int64_t timelineStartTicks = 0;  // the recording's timeline, 90 kHz
    int64_t timelineEndTicks = 0;
    bool ptsPresent = false;
    uint64_t pts = 0;       // the page's PTS as transmitted
    int pageTimeOut = 0;    // seconds
    PixelBox box;           // where the image lies on the page
    int32_t pageWidth = 0;  // the page (display) the image lies on; 0 when unknown
    int32_t pageHeight = 0;
    std::string file;  // image file name within the output directory
};

// Whole milliseconds of a 90 kHz count, rounded down.
int64_t TicksToMs(int64_t ticks);

class PageTimeline {
public:
    explicit PageTimeline(uint32_t pid) : pid_(pid) {}

    // A completed display set of the stream at `time` ends the page shown;
    // true when there was one (then Last() has its end).
    bool EndShownPage(const SetTime& time);
    // Whether a page that starts at `start` is still shown after 0: it ends
    // at the stream's display set `next`, or at the end of the file (null)
    // by its time-out.
    static bool EndsAfterZero(const SetTime& start, int pageTimeOut, const SetTime* next);
    // A completed display set that shows something starts a page (at 0 when
    // its time is before 0).
    PageRecord& StartPage(const SetTime& time, int pageTimeOut, const PixelBox& box);
    // The end of the file ends the page shown by its time-out; true when
    // there was one.
    bool Finish();
    // Reading stopped before the end of the file, at `reached` on the
    // recording's timeline (90 kHz): the page shown ends at `reached` when
    // that is after its start (by its time-out when that comes first), else
    // as at the end of the file. True when there was one.
    bool FinishAt(int64_t reached);

    // The same in milliseconds of the output clock.
    bool EndShownPage(int64_t timeMs) { return EndShownPage(SetTime::FromMs(timeMs)); }
    PageRecord& StartPage(int64_t timeMs, int pageTimeOut, const PixelBox& box) {
        return StartPage(SetTime::FromMs(timeMs), pageTimeOut, box);
    }

    // A PES packet of the stream that the library could not decode for lack
    // of memory (E_OUTOFMEMORY): its display set is lost, the run goes on.
    // Refused packets with no decoded display set between them count as one
    // lost page.
    void NoteUndecoded() {
        ++undecoded_;
        if (!refusing_) ++lostPages_;
        refusing_ = true;
    }
    // A page that ended before 0, left out of every output.
    void NoteLeftOut() { ++leftOut_; }
    // A display set of the stream was decoded.
    void NoteDecoded() { refusing_ = false; }

    uint32_t Pid() const { return pid_; }
    // The page last started; its end is known once EndShownPage or Finish
    // returned true for it.
    const PageRecord& Last() const { return last_; }
    // The pages started so far.
    int PageCount() const { return last_.number; }
    int Undecoded() const { return undecoded_; }
    int LostPages() const { return lostPages_; }
    int LeftOut() const { return leftOut_; }

private:
    void SetEnd(PageRecord& page, int64_t endTicks);

    uint32_t pid_;
    PageRecord last_;
    bool shown_ = false;
    int64_t clip_ = 0;  // how far the start of the page shown was moved (to 0)
    int leftOut_ = 0;
    int undecoded_ = 0;
    int lostPages_ = 0;
    bool refusing_ = false;
};

}  // namespace kelvane::cli
