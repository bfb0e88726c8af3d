// --format srt and --format vtt: one cue file per DVB subtitle stream, the
// text of its pages through OCR (rec.eng.srt), when the context has the
// pages' text; and one per teletext page, its cues (rec.eng.888.srt). A
// stream without pages, a teletext page without cues, gets no file.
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
        pages_.assign(context.streams.size(), 0);
        cues_.assign(context.teletextPages.size(), 0);
    }

    void Started(size_t stream, PageRecord& record, const ShownPage& page) override {
        ++pages_[stream];
        if (text_) text_->pages.Started(stream, record, page.bitmap);
    }
    void Ended(size_t stream, const PageRecord& record) override {
        if (text_) text_->pages.Ended(stream, record);
    }
    void CueEnded(size_t page, const TeletextCue& cue) override {
        ++cues_[page];
        teletextFiles_[page]->Add(cue.cue);
    }
    void Finish() override {
        if (text_) text_->pages.Finish(text_->progress);
        for (size_t i = 0; i < files_.size(); ++i) CloseIfAny(*files_[i], pages_[i]);
        for (size_t i = 0; i < teletextFiles_.size(); ++i) CloseIfAny(*teletextFiles_[i], cues_[i]);
    }

private:
    static void CloseIfAny(CueFile& file, int64_t found) {
        if (found > 0)
            file.Close();
        else
            file.Discard();
    }

    std::shared_ptr<TextOutput> text_;                     // null: teletext pages only
    std::vector<std::unique_ptr<CueFile>> files_;          // per stream
    std::vector<std::unique_ptr<CueFile>> teletextFiles_;  // per teletext page
    std::vector<int64_t> pages_;                           // per stream: pages started
    std::vector<int64_t> cues_;                            // per teletext page: cues ended
};

}  // namespace

std::unique_ptr<PageWriter> MakeSrtWriter(const WriterContext& context) {
    return std::make_unique<TextCueFiles>(context, "srt");
}

std::unique_ptr<PageWriter> MakeVttWriter(const WriterContext& context) {
    return std::make_unique<TextCueFiles>(context, "vtt");
}

}  // namespace kelvane::cli
