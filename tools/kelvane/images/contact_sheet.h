// index.html: every extracted image on a checkerboard with its times (and,
// when the pages' text is read for a text format, that text under it), and
// the text of teletext subtitles, so a person can look through a file's
// subtitles in a browser. A writer beside the formats' writers: each page
// and cue goes to its section's spool file as it ends (a page read for its
// text once its text is read), and Close() writes the sheet, each section
// under a heading with its count.
#pragma once

#include "output/output_file.h"
#include "output/spool_file.h"
#include "writers/page_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

class ContactSheet : public PageWriter {
public:
    // `title`: the recording. Throws CliError as OutputFile does, or when
    // a spool file cannot be made.
    ContactSheet(const WriterContext& context, const std::string& title);
    ~ContactSheet() override;

    void Started(size_t, PageRecord&, const ShownPage&) override {}
    void Ended(size_t stream, const PageRecord& record) override;
    void CueEnded(size_t page, const TeletextCue& cue) override;
    void Finish() override {}

    // Writes the sheet: the streams' images, then the teletext pages' text,
    // under a note when not `complete` (the run was interrupted); gives the
    // file its name. Throws CliError.
    void Close(bool complete);

private:
    struct Section {
        std::string heading;  // up to the count
        const char* noun;
        size_t count = 0;
        std::unique_ptr<SpoolFile> figures;
    };

    void Spool(Section& section, const std::string& html);
    void TextRead(size_t stream, const PageRecord& record, const std::string& text);

    std::string title_;
    std::vector<Section> sections_;  // the streams, then the teletext pages
    size_t streams_;
    bool text_;  // the pages' figures wait for their text
    std::unique_ptr<OutputFile> file_;
};

// Text with &, <, >, " and ' replaced by character references.
std::string HtmlEscape(const std::string& text);

// Milliseconds as H:MM:SS.mmm.
std::string ClockTime(int64_t ms);

}  // namespace kelvane::cli
