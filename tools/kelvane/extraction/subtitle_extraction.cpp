#include "extraction/subtitle_extraction.h"

#include "cli_error.h"
#include "extraction/next_subtitle.h"
#include "images/page_regions.h"
#include "info/info_report.h"
#include "text/hex_text.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

// A display set: its time, and the page as it stands after it.
struct DisplaySet {
    SetTime time;
    int pageTimeOut = 0;
    bool cleared = true;
    PageBitmap page;           // null when cleared
    int32_t displayWidth = 0;  // the size of the page bitmap
    int32_t displayHeight = 0;
    std::vector<PixelBox> regions;  // from IKelvane2; empty without it
    bool visibleKnown = false;      // IKelvane3 gave the box of the visible pixels
    PixelBox visibleBox;
    std::vector<PixelBox> visible;  // what the writers are given
    PixelBox box;                   // every visible pixel
};

// A part of a page kept for later: its place and its pixels.
struct PagePart {
    PixelBox area;
    std::vector<uint32_t> pixels;
};

// A display set whose segments were applied but whose end was not signalled,
// kept until the stream's next display set; or a page that starts before 0,
// kept until its end is known. Of its page only the parts the
// writers read are kept: the regions within the box of what it shows (the
// library leaves every pixel outside its regions transparent), or that box.
struct OpenDisplaySet {
    bool present = false;
    DisplaySet set;
    std::vector<PagePart> parts;
    size_t partCount = 0;
};

PixelBox Intersection(const PixelBox& a, const PixelBox& b) {
    const int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int32_t x1 = std::min(a.x + a.width, b.x + b.width);
    const int32_t y1 = std::min(a.y + a.height, b.y + b.height);
    return x0 < x1 && y0 < y1 ? PixelBox{x0, y0, x1 - x0, y1 - y0} : PixelBox{};
}

// The pixels of `area` of a page, rows top to bottom.
void CutPart(const PageBitmap& page, const PixelBox& area, std::vector<uint32_t>& out) {
    out.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int32_t y = 0; y < area.height; ++y)
        std::copy_n(page.pixels + static_cast<size_t>(area.y + y) * static_cast<size_t>(page.width) + area.x,
                    area.width, out.data() + static_cast<size_t>(y) * static_cast<size_t>(area.width));
}

// Writes `part` into a page of `width` pixels a row, or clears its area.
void PastePart(const PagePart& part, uint32_t* page, int32_t width, bool clear) {
    for (int32_t y = 0; y < part.area.height; ++y) {
        uint32_t* row = page + static_cast<size_t>(part.area.y + y) * static_cast<size_t>(width) + part.area.x;
        if (clear)
            std::fill_n(row, part.area.width, 0u);
        else
            std::copy_n(part.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(part.area.width),
                        part.area.width, row);
    }
}

IKelvane2* SecondInterface(IKelvane& extractor) {
    void* out = nullptr;
    return extractor.QueryInterface(IID_IKelvane2, &out) == S_OK ? static_cast<IKelvane2*>(out) : nullptr;
}

IKelvane3* ThirdInterface(IKelvane& extractor) {
    void* out = nullptr;
    return extractor.QueryInterface(IID_IKelvane3, &out) == S_OK ? static_cast<IKelvane3*>(out) : nullptr;
}

// The parts of a page the writers are given: the visible box of each shown
// region, read within the box of the visible pixels when the library gives
// it; without regions, that box or the whole page's.
std::vector<PixelBox> ShownParts(const DisplaySet& set) {
    if (!set.visibleKnown) return VisibleRegions(set.page, set.regions);
    if (set.visibleBox.Empty()) return {};
    if (set.regions.empty()) return {set.visibleBox};
    std::vector<PixelBox> within;
    for (const PixelBox& region : set.regions) {
        const PixelBox part = Intersection(region, set.visibleBox);
        if (!part.Empty()) within.push_back(part);
    }
    return within.empty() ? within : VisibleRegions(set.page, within);
}

class Pump {
public:
    Pump(IKelvane& extractor, const std::vector<SelectedStream>& streams, const ExtractSettings& settings,
         const std::vector<std::unique_ptr<PageWriter>>& writers, ProgressBar& progress)
        : extractor_(extractor),
          extractor2_(SecondInterface(extractor)),
          extractor3_(ThirdInterface(extractor)),
          settings_(settings),
          writers_(writers),
          progress_(progress),
          pageTimeOuts_(streams.size(), 0),
          open_(streams.size()),
          held_(streams.size()) {
        for (const SelectedStream& stream : streams) timelines_.emplace_back(stream.pid);
    }
    ~Pump() {
        if (extractor2_ != nullptr) extractor2_->Release();
        if (extractor3_ != nullptr) extractor3_->Release();
    }
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;

    std::vector<PageTimeline> Run() {
        Register();
        bool stopped = false;
        for (;;) {
            if (settings_.stop && settings_.stop()) {
                stopped = true;
                break;
            }
            const NextSubtitle d = ReadNextSubtitle(extractor_);
            const HRESULT hr = d.result;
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
            ResolveHeld(index, nullptr);
            if (stopped ? timelines_[index].FinishAt(reached_) : timelines_[index].Finish()) Ended(index);
        }
        if (settings_.teletext != nullptr) settings_.teletext->Finish();
        for (const std::unique_ptr<PageWriter>& writer : writers_) writer->Finish();
        if (!stopped) progress_.Update(1000, pages_);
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
    SetTime TimeOf(size_t index, const NextSubtitle& d, std::vector<PixelBox>& regions) const {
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
        // Before 0 too; the timeline moves such pages to 0.
        time.ticks += settings_.delayMs * kTicksPerMs;
        return time;
    }

    int64_t ProgramStart(size_t index) const {
        return index < settings_.programStarts.size() ? settings_.programStarts[index] : 0;
    }

    // The library names the PID of every packet it refuses.
    void NoteUndecoded(uint32_t pid) {
        const size_t index = IndexOf(pid);
        if (index < timelines_.size()) timelines_[index].NoteUndecoded();
    }

    size_t IndexOf(uint32_t pid) const {
        size_t index = 0;
        while (index < timelines_.size() && timelines_[index].Pid() != pid) ++index;
        return index;
    }

    void Take(HRESULT hr, const NextSubtitle& d) {
        const size_t index = IndexOf(d.pid);
        if (index == timelines_.size()) return;
        timelines_[index].NoteDecoded();
        // The decoder writes the time-out only when the data held a page
        // composition; a stream keeps the last one it gave.
        if (d.pageTimeOut != 0) pageTimeOuts_[index] = d.pageTimeOut;
        if (hr == KELVANE_NOT_SUBTITLE_DATA) return;
        DisplaySet set;
        set.time = TimeOf(index, d, set.regions);
        reached_ = std::max(reached_, set.time.timelineTicks);
        set.pageTimeOut = pageTimeOuts_[index];
        set.cleared = d.pageCleared != 0 || !d.bitmap || d.width <= 0 || d.height <= 0;
        set.page = set.cleared ? PageBitmap{} : PageBitmap{d.bitmap, d.width, d.height};
        set.displayWidth = d.width;
        set.displayHeight = d.height;
        if (!set.cleared) {
            KelvanePixelBox box{};
            if (extractor3_ != nullptr && extractor3_->GetVisibleBox(&box) == S_OK) {
                set.visibleKnown = true;
                set.visibleBox = Intersection({box.left, box.top, box.width, box.height}, {0, 0, d.width, d.height});
            }
            set.visible = ShownParts(set);
            for (const PixelBox& box : set.visible) set.box = Union(set.box, box);
        }
        // A display set is the segments of one time stamp (EN 300 743): a
        // new time ends a set whose end was not signalled.
        OpenDisplaySet& open = open_[index];
        if (open.present && open.set.time.ticks != set.time.ticks) CloseOpenSet(index);
        open.present = false;
        if (hr == KELVANE_END_OF_DISPLAY_SET) {
            Complete(index, set);
            return;
        }
        Keep(open, set);
    }

    // Keeps what the writers will read of a display set left open.
    static void Keep(OpenDisplaySet& open, const DisplaySet& set) {
        open.present = true;
        open.set = set;
        open.set.page.pixels = nullptr;
        open.partCount = 0;
        if (set.cleared || set.box.Empty()) return;
        std::vector<PixelBox> areas;
        for (const PixelBox& region : set.regions) {
            const PixelBox area = Intersection(region, set.box);
            if (!area.Empty()) areas.push_back(area);
        }
        if (areas.empty()) areas.push_back(set.box);
        if (open.parts.size() < areas.size()) open.parts.resize(areas.size());
        for (const PixelBox& area : areas) {
            PagePart& part = open.parts[open.partCount++];
            part.area = area;
            CutPart(set.page, area, part.pixels);
        }
    }

    void CloseOpenSet(size_t index) {
        OpenDisplaySet& open = open_[index];
        if (!open.present) return;
        open.present = false;
        WithPage(open, scratch_, [&](const DisplaySet& set) { Complete(index, set); });
    }

    // Hands the kept display set over with its page rebuilt in `page`, one
    // page for every stream: only the parts pasted are cleared after.
    template <typename Use>
    static void WithPage(OpenDisplaySet& kept, std::vector<uint32_t>& page, Use use) {
        DisplaySet& set = kept.set;
        if (set.cleared || set.box.Empty()) {
            use(set);
            return;
        }
        const size_t size = static_cast<size_t>(set.page.width) * static_cast<size_t>(set.page.height);
        if (page.size() < size) page.assign(size, 0u);
        for (size_t i = 0; i < kept.partCount; ++i) PastePart(kept.parts[i], page.data(), set.page.width, false);
        set.page.pixels = page.data();
        use(set);
        for (size_t i = 0; i < kept.partCount; ++i) PastePart(kept.parts[i], page.data(), set.page.width, true);
        set.page.pixels = nullptr;
    }

    // A page shown since before 0 waits for its end (the stream's display set
    // `next`, or the end of the file): left out when it ends by 0, else
    // started at 0.
    void ResolveHeld(size_t index, const SetTime* next) {
        OpenDisplaySet& held = held_[index];
        if (!held.present) return;
        held.present = false;
        PageTimeline& timeline = timelines_[index];
        if (!PageTimeline::EndsAfterZero(held.set.time, held.set.pageTimeOut, next)) {
            timeline.NoteLeftOut();
            return;
        }
        WithPage(held, heldPage_, [&](const DisplaySet& set) { Start(index, set); });
        if (next != nullptr && timeline.EndShownPage(*next)) Ended(index);
    }

    void Ended(size_t index) {
        for (const std::unique_ptr<PageWriter>& writer : writers_) writer->Ended(index, timelines_[index].Last());
    }

    void Complete(size_t index, const DisplaySet& set) {
        ResolveHeld(index, &set.time);
        if (timelines_[index].EndShownPage(set.time)) Ended(index);
        if (set.cleared || !set.page.pixels || set.box.Empty()) return;
        if (set.time.ticks < 0) {
            Keep(held_[index], set);
            return;
        }
        Start(index, set);
    }

    void Start(size_t index, const DisplaySet& set) {
        PageRecord& record = timelines_[index].StartPage(set.time, set.pageTimeOut, set.box);
        record.pageWidth = set.displayWidth;
        record.pageHeight = set.displayHeight;
        const ShownPage shown{set.page, set.visible};
        for (const std::unique_ptr<PageWriter>& writer : writers_) writer->Started(index, record, shown);
        ++pages_;
    }

    IKelvane& extractor_;
    IKelvane2* extractor2_;
    IKelvane3* extractor3_;
    const ExtractSettings& settings_;
    const std::vector<std::unique_ptr<PageWriter>>& writers_;
    ProgressBar& progress_;
    std::vector<PageTimeline> timelines_;
    std::vector<int> pageTimeOuts_;
    std::vector<OpenDisplaySet> open_;
    std::vector<OpenDisplaySet> held_;  // pages shown since before 0
    std::vector<uint32_t> heldPage_;
    std::vector<uint32_t> scratch_;
    size_t pages_ = 0;
    int64_t reached_ = INT64_MIN;  // the latest display set on the recording's timeline
};

}  // namespace

std::vector<PageTimeline> ExtractPages(IKelvane& extractor, const std::vector<SelectedStream>& streams,
                                       const ExtractSettings& settings,
                                       const std::vector<std::unique_ptr<PageWriter>>& writers, ProgressBar& progress) {
    return Pump(extractor, streams, settings, writers, progress).Run();
}

}  // namespace kelvane::cli
