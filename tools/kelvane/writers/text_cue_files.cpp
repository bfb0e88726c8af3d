// --format srt and --format vtt: one cue file per DVB subtitle stream, the
// text of its pages through OCR (pid_0x0103.srt), when the context has the
// pages' text; and one per teletext page, its cues (pid_0x0101_page_888.srt).
// Each cue is written as soon as it ends (for OCR, as soon as its pages are
// read and ended). The formats share one reading of the pages, made while
// the file is decoded.
#include "ocr/text_output.h"
#include "output/output_directory.h"
#include "writers/cue_file.h"
#include "writers/cue_writer.h"
#include "writers/format_writers.h"
#include "writers/output_names.h"

namespace kelvane::cli {

namespace {

class TextCueFiles : public PageWriter {
public:
    TextCueFiles(const WriterContext& context, const std::string& format) : text_(context.text) {
        const std::string extension = MakeCueWriter(format)->Extension();
        const auto open = [&](const WriterStream& stream) {
            return std::make_unique<CueFile>(OutputPath(context.directory, OutputFileName(stream, extension)),
                                             context.overwrite, format);
        };
        if (text_) {
            for (const WriterStream& stream : context.streams) files_.push_back(open(stream));
            text_->pages.OnCue([this](size_t stream, const TextCue& cue) { files_[stream]->Add(cue); });
        }
        for (const WriterStream& page : context.teletextPages) teletextFiles_.push_back(open(page));
    }

    void Started(size_t stream, PageRecord& record, const ShownPage& page) override {
        if (text_) text_->pages.Started(stream, record, page.bitmap);
    }
    void Ended(size_t stream, const PageRecord& record) override {
        if (text_) text_->pages.Ended(stream, record);
    }
    void CueEnded(size_t page, const TeletextCue& cue) override { teletextFiles_[page]->Add(cue.cue); }
    void Finish() override {
        if (text_) text_->pages.Finish(text_->progress);
        for (const std::unique_ptr<CueFile>& file : files_) file->Close();
        for (const std::unique_ptr<CueFile>& file : teletextFiles_) file->Close();
    }

private:
    std::shared_ptr<TextOutput> text_;                     // null: teletext pages only
    std::vector<std::unique_ptr<CueFile>> files_;          // per stream
    std::vector<std::unique_ptr<CueFile>> teletextFiles_;  // per teletext page
};

}  // namespace

std::unique_ptr<PageWriter> MakeSrtWriter(const WriterContext& context) {
    return std::make_unique<TextCueFiles>(context, "srt");
}

std::unique_ptr<PageWriter> MakeVttWriter(const WriterContext& context) {
    return std::make_unique<TextCueFiles>(context, "vtt");
}

}  // namespace kelvane::cli
