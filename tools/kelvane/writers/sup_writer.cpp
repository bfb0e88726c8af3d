// --format sup: one HDMV PGS file per stream (pid_0x01E3.sup). Each page
// becomes a display set at its start that shows the visible parts of its
// regions (at most two windows), and an empty one where it ends: at the
// stream's next display set, a clear, or its time-out. The file begins with
// an empty display set at time 0 (see PgsAnchorSet). A stream without pages
// gets no file.
// When the run may use more than one CPU, the pages' display sets are made by
// threads of their own (OrderedWork, WorkerThreads()) from a copy of the area
// of their windows, and every set is written in order while decoding goes on.
#include "output/output_directory.h"
#include "output/output_file.h"
#include "images/page_regions.h"
#include "writers/format_writers.h"
#include "writers/ordered_work.h"
#include "writers/output_names.h"
#include "writers/page_palette.h"
#include "writers/pgs_segments.h"
#include "writers/pgs_windows.h"

#include <algorithm>
#include <memory>

namespace kelvane::cli {

namespace {

// Pages of 720 lines and more are HD video, whose Y'CbCr is BT.709's.
constexpr int32_t kHdLines = 720;

struct SupStream {
    std::unique_ptr<OutputFile> file;
    PgsPage page;
    std::vector<PixelBox> windows;  // of the page shown
    bool anchored = false;          // the set at time 0 is written
};

// A display set for a stream's file: given, or made from a page.
struct SupJob {
    OutputFile* file = nullptr;
    std::vector<uint8_t> bytes;  // the set; a page's is made by Work()
    bool page = false;
    int64_t pts = 0;
    PgsPage pgs;
    std::vector<PixelBox> windows;  // page pixels
    PageBitmap view;                // the page, or the copy of its windows' area
    std::vector<PixelBox> parts;    // the windows in `view`
    std::vector<uint32_t> pixels;   // the copy; kept between pages
};

class SupCoder {
public:
    void Work(SupJob& job) {
        if (!job.page) return;
        // Pages of up to 255 colours go from their runs to the objects' code;
        // others through one index a pixel and the colours' reduction.
        if (BuildPaletteRuns(colours_, job.view, job.parts, runs_))
            job.bytes = PgsShowSet(job.pts, job.pgs, job.windows, runs_);
        else
            job.bytes = PgsShowSet(job.pts, job.pgs, job.windows, BuildPalette(job.view, job.parts));
    }
    void Finish(SupJob& job) { job.file->Write(job.bytes.data(), job.bytes.size()); }

private:
    BoxPalette colours_;  // working storage of the palettes
    PaletteRuns runs_;    // of the page being made
};

std::vector<std::unique_ptr<SupCoder>> Coders(unsigned count) {
    std::vector<std::unique_ptr<SupCoder>> coders;
    for (unsigned i = 0; i < count; ++i) coders.push_back(std::make_unique<SupCoder>());
    return coders;
}

// The pixels of `area` of `page` into `pixels`, rows top to bottom.
void Copy(const PageBitmap& page, const PixelBox& area, std::vector<uint32_t>& pixels) {
    pixels.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int32_t y = 0; y < area.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(area.y + y) * static_cast<size_t>(page.width) + area.x;
        std::copy(row, row + area.width, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(area.width));
    }
}

class SupWriter : public PageWriter {
public:
    explicit SupWriter(const WriterContext& context) {
        for (const WriterStream& stream : context.streams) {
            SupStream& out = streams_.emplace_back();
            out.file = std::make_unique<OutputFile>(OutputPath(context.directory, OutputFileName(stream, "sup")),
                                                    context.overwrite);
        }
        if (WorkerThreads(context.cpus) > 0)
            work_ = std::make_unique<OrderedWork<SupJob, SupCoder>>(Coders(WorkerThreads(context.cpus)));
    }

    void Started(size_t stream, PageRecord& record, const ShownPage& page) override {
        SupStream& out = streams_[stream];
        if (!out.anchored) {
            out.anchored = true;
            Write(out, PgsAnchorSet(PgsPage{page.bitmap.width, page.bitmap.height, 0, false}));
        }
        out.windows = PgsWindows(page.regions);
        out.page.width = page.bitmap.width;
        out.page.height = page.bitmap.height;
        out.page.bt709 = page.bitmap.height >= kHdLines;
        SupJob& job = Next();
        job.file = out.file.get();
        job.page = true;
        job.pts = record.startTicks;
        job.pgs = out.page;
        job.windows = out.windows;
        job.parts = out.windows;
        if (work_) {
            // The page is the decoding's again once this returns.
            PixelBox area;
            for (const PixelBox& window : out.windows) area = Union(area, window);
            Copy(page.bitmap, area, job.pixels);
            job.view = PageBitmap{job.pixels.data(), area.width, area.height};
            for (PixelBox& part : job.parts) {
                part.x -= area.x;
                part.y -= area.y;
            }
        } else {
            job.view = page.bitmap;
        }
        Submit(out, job);
    }

    void Ended(size_t stream, const PageRecord& record) override {
        SupStream& out = streams_[stream];
        Write(out, PgsClearSet(record.endTicks, out.page, out.windows));
    }

    void Finish() override {
        if (work_) work_->Finish();
        for (SupStream& stream : streams_) {
            if (stream.anchored)
                stream.file->Close();
            else
                stream.file->Discard();
        }
    }

private:
    SupJob& Next() { return work_ ? work_->Next() : job_; }

    void Submit(SupStream& stream, SupJob& job) {
        ++stream.page.compositionNumber;
        if (work_) {
            work_->Submit();
            return;
        }
        coder_.Work(job);
        coder_.Finish(job);
    }

    void Write(SupStream& stream, std::vector<uint8_t> bytes) {
        SupJob& job = Next();
        job.file = stream.file.get();
        job.page = false;
        job.bytes = std::move(bytes);
        Submit(stream, job);
    }

    std::vector<SupStream> streams_;
    std::unique_ptr<OrderedWork<SupJob, SupCoder>> work_;  // null: sets made on the decoding thread
    SupJob job_;
    SupCoder coder_;
};

}  // namespace

std::unique_ptr<PageWriter> MakeSupWriter(const WriterContext& context) { return std::make_unique<SupWriter>(context); }

}  // namespace kelvane::cli
