// --format png: each page as a PNG of the box that holds what it shows,
// rec.fra/0001.png, ... in a folder of the stream in the output directory,
// made when the stream's first page comes.
// When the run may use more than one CPU, the images are encoded by threads
// of their own (PngQueue, WorkerThreads()) and written in order while
// decoding goes on.
#include "images/png_encoder.h"
#include "output/output_directory.h"
#include "writers/format_writers.h"
#include "writers/output_names.h"
#include "writers/ordered_work.h"
#include "writers/png_queue.h"

namespace kelvane::cli {

namespace {

class PngWriter : public PageWriter {
public:
    explicit PngWriter(const WriterContext& context)
        : context_(context),
          folderMade_(context.streams.size()),
          queue_(WorkerThreads(context.cpus) > 0 ? std::make_unique<PngQueue>(WorkerThreads(context.cpus)) : nullptr),
          encoder_(queue_ ? nullptr : std::make_unique<PngEncoder>()) {}

    void Started(size_t stream, PageRecord& record, const ShownPage& page) override {
        if (!folderMade_[stream]) {
            MakeFolder(OutputPath(context_.directory, OutputStem(context_.streams[stream])));
            folderMade_[stream] = true;
        }
        record.file = PageImageName(context_.streams[stream], record.number);
        const std::string path = OutputPath(context_.directory, record.file);
        if (queue_)
            queue_->Write(path, page.bitmap, record.box, context_.overwrite);
        else
            WritePng(*encoder_, path, page.bitmap, record.box, context_.overwrite);
    }
    void Ended(size_t, const PageRecord&) override {}
    void Finish() override {
        if (queue_) queue_->Finish();
    }

private:
    WriterContext context_;
    std::vector<bool> folderMade_;
    std::unique_ptr<PngQueue> queue_;      // null: written on the decoding thread
    std::unique_ptr<PngEncoder> encoder_;  // without a queue: the decoding thread's
};

}  // namespace

std::unique_ptr<PageWriter> MakePngWriter(const WriterContext& context) { return std::make_unique<PngWriter>(context); }

}  // namespace kelvane::cli
