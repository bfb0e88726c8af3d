// The recording's index, STEM.json and STEM.csv: every page of the DVB
// subtitle streams and every cue of the teletext pages, written to the files
// as pages and cues end instead of built in memory (a writer beside the
// formats' writers), then each stream with the files written for it. Each
// file keeps its temporary name until Close(), which the command calls
// after every other file, so that a directory with an index is complete.
// With the pages' text (a text format is written) a page's row is written
// when its text is read.
//
// The JSON holds the members given first (the recording, the clock), then
// "pages" (as they end, every stream's), "cues" (kept aside in a temporary
// file until the end, as they end), "streams" (one entry per DVB stream then
// per teletext page, each with its "files"), "contact_sheet" and last
// "complete". The CSV is one table of the pages and the cues, as they end.
#pragma once

#include "index/subtitle_index.h"
#include "output/output_file.h"
#include "output/spool_file.h"
#include "writers/page_writer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

class IndexStream : public PageWriter {
public:
    // `head`: the members written before the lists, in their order;
    // `text`: the rows take the pages' text, from the context's when it has
    // them.
    IndexStream(const WriterContext& context, const nlohmann::ordered_json& head, bool text);
    // Defined with the class's code, so that every program holds one.
    ~IndexStream() override;

    void Started(size_t, PageRecord&, const ShownPage&) override {}
    void Ended(size_t stream, const PageRecord& record) override;
    void CueEnded(size_t page, const TeletextCue& cue) override;
    // With text: the page's row, once its text is read.
    void TextRead(size_t stream, const PageRecord& record, const std::string& text);
    void Finish() override {}

    // Calls `file` with each file's name written for entry `entry` of
    // "streams".
    using FileLister = std::function<void(size_t entry, const std::function<void(const std::string&)>& file)>;

    // Writes the cues, then "streams": per entry its `streams` members and
    // the files `files` names; "contact_sheet" (a name, or null); then
    // "complete", the last member (false: the run was interrupted, which
    // the CSV says in a last comment line), and gives the CSV, then the
    // JSON, its name.
    void Close(const std::vector<nlohmann::ordered_json>& streams, const FileLister& files,
               const nlohmann::json& contactSheet, bool complete);

private:
    void Row(const PageRecord& record, const std::string* text, size_t stream);

    std::vector<WriterStream> streams_;
    std::vector<WriterStream> teletextPages_;
    std::unique_ptr<OutputFile> json_;
    std::unique_ptr<OutputFile> csv_;
    std::unique_ptr<SpoolFile> cues_;  // the cues' JSON, until Close()
    size_t pages_ = 0;
    size_t cueCount_ = 0;
    bool text_;
};

}  // namespace kelvane::cli
