// --format srt and --format vtt: the text of the pages through OCR, one cue
// file per stream (pid_0x0103.srt, pid_0x0103.vtt). The formats share one
// reading of the pages, made while the file is decoded.
#include "ocr/text_output.h"
#include "output/output_directory.h"
#include "output/output_file.h"
#include "terminal/interruption.h"
#include "writers/cue_writer.h"
#include "writers/format_writers.h"

namespace kelvane::cli {

namespace {

class TextCueFiles : public PageWriter {
public:
    TextCueFiles(const WriterContext& context, const std::string& format)
        : context_(context), format_(MakeCueWriter(format)) {}

    void Started(size_t stream, PageRecord& record, const ShownPage& page) override {
        context_.text->pages.Started(stream, record, page.bitmap);
    }
    void Ended(size_t stream, const PageRecord& record) override { context_.text->pages.Ended(stream, record); }
    void Finish() override {
        TextOutput& text = *context_.text;
        text.pages.Finish(text.progress);
        StopIfInterrupted();
        for (size_t i = 0; i < context_.streams.size(); ++i) {
            std::string name = StreamFileName(context_.streams[i].pid, format_->Extension().c_str());
            WriteTextFile(OutputPath(context_.directory, name), format_->Document(text.pages.Cues(i, text.liveCues)),
                          context_.overwrite);
        }
    }

private:
    WriterContext context_;
    std::unique_ptr<CueWriter> format_;
};

}  // namespace

std::unique_ptr<PageWriter> MakeSrtWriter(const WriterContext& context) {
    return std::make_unique<TextCueFiles>(context, "srt");
}

std::unique_ptr<PageWriter> MakeVttWriter(const WriterContext& context) {
    return std::make_unique<TextCueFiles>(context, "vtt");
}

}  // namespace kelvane::cli
