// --format sup: one HDMV PGS file per stream (pid_0x01E3.sup). Each page
// becomes a display set at its start that shows the visible parts of its
// regions (at most two windows), and an empty one where it ends: at the
// stream's next display set, a clear, or its time-out. The file begins with
// an empty display set at time 0 (see PgsAnchorSet). A stream without pages
// gets no file.
#include "output/output_directory.h"
#include "output/output_file.h"
#include "writers/format_writers.h"
#include "writers/output_names.h"
#include "writers/page_palette.h"
#include "writers/pgs_segments.h"
#include "writers/pgs_windows.h"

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

class SupWriter : public PageWriter {
public:
    explicit SupWriter(const WriterContext& context) {
        for (const WriterStream& stream : context.streams) {
            SupStream& out = streams_.emplace_back();
            out.file = std::make_unique<OutputFile>(OutputPath(context.directory, OutputFileName(stream, "sup")),
                                                    context.overwrite);
        }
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
        // Pages of up to 255 colours go from their runs to the objects' code;
        // others through one index a pixel and the colours' reduction.
        if (BuildPaletteRuns(colours_, page.bitmap, out.windows, runs_))
            Write(out, PgsShowSet(record.startTicks, out.page, out.windows, runs_));
        else
            Write(out, PgsShowSet(record.startTicks, out.page, out.windows, BuildPalette(page.bitmap, out.windows)));
    }

    void Ended(size_t stream, const PageRecord& record) override {
        SupStream& out = streams_[stream];
        Write(out, PgsClearSet(record.endTicks, out.page, out.windows));
    }

    void Finish() override {
        for (SupStream& stream : streams_) {
            if (stream.anchored)
                stream.file->Close();
            else
                stream.file->Discard();
        }
    }

private:
    static void Write(SupStream& stream, const std::vector<uint8_t>& bytes) {
        stream.file->Write(bytes.data(), bytes.size());
        ++stream.page.compositionNumber;
    }

    std::vector<SupStream> streams_;
    BoxPalette colours_;  // working storage of the palettes
    PaletteRuns runs_;    // of the page being written
};

}  // namespace

std::unique_ptr<PageWriter> MakeSupWriter(const WriterContext& context) { return std::make_unique<SupWriter>(context); }

}  // namespace kelvane::cli
