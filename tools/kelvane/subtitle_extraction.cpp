#include "subtitle_extraction.h"

#include "cli_error.h"
#include "hex_text.h"
#include "info_report.h"
#include "interruption.h"
#include "page_regions.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

// What one GetNextSubtitle call handed over.
struct Delivery {
    uint32_t pid = 0;
    int32_t timeMs = 0;
    uint8_t pageTimeOut = 0;
    uint32_t pageCleared = 1;
    uint32_t* bitmap = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t progress = 0;
};

// A display set: its time, and the page as it stands after it.
struct DisplaySet {
    SetTime time;
    int pageTimeOut = 0;
    bool cleared = true;
    PageBitmap page;           // null when cleared
    int32_t displayWidth = 0;  // the size of the page bitmap
    int32_t displayHeight = 0;
    std::vector<PixelBox> regions;  // from IKelvane2; empty without it
};

// A display set whose segments were applied but whose end was not signalled:
// a copy of it, kept until the stream's next display set.
struct OpenDisplaySet {
    bool present = false;
    DisplaySet set;
    std::vector<uint32_t> pixels;
};

IKelvane2* SecondInterface(IKelvane& extractor) {
    void* out = nullptr;
    return extractor.QueryInterface(IID_IKelvane2, &out) == S_OK ? static_cast<IKelvane2*>(out) : nullptr;
}

class Pump {
public:
    Pump(IKelvane& extractor, const std::vector<SelectedStream>& streams, const ExtractSettings& settings,
         const std::vector<std::unique_ptr<PageWriter>>& writers, ProgressBar& progress)
        : extractor_(extractor),
          extractor2_(SecondInterface(extractor)),
          settings_(settings),
          writers_(writers),
          progress_(progress),
          pageTimeOuts_(streams.size(), 0),
          open_(streams.size()) {
        for (const SelectedStream& stream : streams) timelines_.emplace_back(stream.pid);
    }
    ~Pump() {
        if (extractor2_ != nullptr) extractor2_->Release();
    }
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;

    std::vector<PageTimeline> Run() {
        Register();
        for (;;) {
            StopIfInterrupted();
            Delivery d;
            HRESULT hr = extractor_.GetNextSubtitle(&d.pid, nullptr, nullptr, &d.timeMs, &d.pageTimeOut, &d.pageCleared,
                                                    &d.bitmap, &d.width, &d.height, &d.progress);
            if (hr == E_FAIL) break;
            if (hr == E_OUTOFMEMORY) {
                NoteUndecoded(d.pid);
                continue;
            }
            if (FAILED(hr) && hr != E_TIME_BUDGET_EXCEEDED)
                throw CliError("subtitle extraction failed (" + ResultName(hr) + ")");
            progress_.Update(d.progress, pages_);
            if (hr == KELVANE_END_OF_DISPLAY_SET && settings_.teletext != nullptr && settings_.teletext->Take())
                continue;
            if (hr == KELVANE_END_OF_DISPLAY_SET || hr == KELVANE_NO_END_OF_DISPLAY_SET ||
                hr == KELVANE_NOT_SUBTITLE_DATA)
                Take(hr, d);
        }
        for (size_t index = 0; index < timelines_.size(); ++index) {
            CloseOpenSet(index);
            if (timelines_[index].Finish()) Ended(index);
        }
        for (const std::unique_ptr<PageWriter>& writer : writers_) writer->Finish();
        if (settings_.teletext != nullptr) settings_.teletext->Finish();
        progress_.Update(1000, pages_);
        return std::move(timelines_);
    }

private:
    void Register() {
        for (size_t i = 0; i < timelines_.size(); ++i) {
            uint32_t pid = timelines_[i].Pid();
            HRESULT hr = extractor_.AddSubtitleStream(static_cast<int32_t>(pid), static_cast<int32_t>(i),
                                                      settings_.greyscale ? 1 : 0);
            if (FAILED(hr))
                throw CliError("cannot register the subtitle stream PID " + HexText(pid, 4) + " (" + ResultName(hr) +
                               ")");
        }
        if (settings_.teletext != nullptr) settings_.teletext->Register();
    }

    // The time of the display set just decoded, and its regions.
    SetTime TimeOf(size_t index, const Delivery& d, std::vector<PixelBox>& regions) const {
        SetTime time = SetTime::FromMs(d.timeMs);
        KelvanePageInfo info{};
        if (extractor2_ != nullptr && extractor2_->GetPageInfo(&info) == S_OK) {
            time.timelineTicks = info.timelineTime;
            time.ptsPresent = info.ptsPresent != 0;
            time.pts = info.pts;
            time.ticks =
                settings_.origin == TimeOrigin::Timeline ? info.timelineTime : info.timelineTime - ProgramStart(index);
            for (int32_t r = 0; r < info.regionCount; ++r) {
                KelvaneRegionRect rect{};
                if (extractor2_->GetPageRegion(r, &rect) == S_OK)
                    regions.push_back({rect.left, rect.top, rect.width, rect.height});
            }
        }
        time.ticks = std::max<int64_t>(0, time.ticks + settings_.delayMs * kTicksPerMs);
        return time;
    }

    int64_t ProgramStart(size_t index) const {
        return index < settings_.programStarts.size() ? settings_.programStarts[index] : 0;
    }

    void NoteUndecoded(uint32_t pid) {
        for (PageTimeline& timeline : timelines_) {
            if (timeline.Pid() == pid) timeline.NoteUndecoded();
        }
    }

    void Take(HRESULT hr, const Delivery& d) {
        size_t index = 0;
        while (index < timelines_.size() && timelines_[index].Pid() != d.pid) ++index;
        if (index == timelines_.size()) return;
        // The decoder writes the time-out only when the data held a page
        // composition; a stream keeps the last one it gave.
        if (d.pageTimeOut != 0) pageTimeOuts_[index] = d.pageTimeOut;
        if (hr == KELVANE_NOT_SUBTITLE_DATA) return;
        DisplaySet set;
        set.time = TimeOf(index, d, set.regions);
        set.pageTimeOut = pageTimeOuts_[index];
        set.cleared = d.pageCleared != 0 || !d.bitmap || d.width <= 0 || d.height <= 0;
        set.page = set.cleared ? PageBitmap{} : PageBitmap{d.bitmap, d.width, d.height};
        set.displayWidth = d.width;
        set.displayHeight = d.height;
        // A display set is the segments of one time stamp (EN 300 743): a
        // new time ends a set whose end was not signalled.
        OpenDisplaySet& open = open_[index];
        if (open.present && open.set.time.ticks != set.time.ticks) CloseOpenSet(index);
        open.present = false;
        if (hr == KELVANE_END_OF_DISPLAY_SET) {
            Complete(index, set);
            return;
        }
        open.present = true;
        open.set = set;
        open.pixels.assign(d.bitmap, d.bitmap + static_cast<size_t>(set.page.width) * set.page.height);
        if (!set.cleared) open.set.page.pixels = open.pixels.data();
    }

    void CloseOpenSet(size_t index) {
        OpenDisplaySet& open = open_[index];
        if (!open.present) return;
        open.present = false;
        Complete(index, open.set);
    }

    void Ended(size_t index) {
        for (const std::unique_ptr<PageWriter>& writer : writers_)
            writer->Ended(index, timelines_[index].Pages().back());
    }

    void Complete(size_t index, const DisplaySet& set) {
        PageTimeline& timeline = timelines_[index];
        if (timeline.EndShownPage(set.time)) Ended(index);
        if (set.cleared || !set.page.pixels) return;
        PixelBox box = OpaqueBox(set.page);
        if (box.Empty()) return;
        PageRecord& record = timeline.StartPage(set.time, set.pageTimeOut, box);
        record.pageWidth = set.displayWidth;
        record.pageHeight = set.displayHeight;
        const ShownPage shown{set.page, VisibleRegions(set.page, set.regions)};
        for (const std::unique_ptr<PageWriter>& writer : writers_) writer->Started(index, record, shown);
        ++pages_;
    }

    IKelvane& extractor_;
    IKelvane2* extractor2_;
    const ExtractSettings& settings_;
    const std::vector<std::unique_ptr<PageWriter>>& writers_;
    ProgressBar& progress_;
    std::vector<PageTimeline> timelines_;
    std::vector<int> pageTimeOuts_;
    std::vector<OpenDisplaySet> open_;
    size_t pages_ = 0;
};

}  // namespace

std::vector<PageTimeline> ExtractPages(IKelvane& extractor, const std::vector<SelectedStream>& streams,
                                       const ExtractSettings& settings,
                                       const std::vector<std::unique_ptr<PageWriter>>& writers, ProgressBar& progress) {
    return Pump(extractor, streams, settings, writers, progress).Run();
}

}  // namespace kelvane::cli
