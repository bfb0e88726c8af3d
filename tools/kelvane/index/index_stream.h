// The JSON and CSV index of the selected streams and teletext pages, written
// to their files as pages and cues end instead of built in memory: a writer
// beside the formats' writers. Each file keeps its temporary name until
// Close(), which the command calls after every other file, so that a
// directory with an index is complete. With the pages' text (a text format
// is written) a page's row is written when its text is read.
#pragma once

#include "index/subtitle_index.h"
#include "output/output_file.h"
#include "writers/page_writer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

class IndexStream : public PageWriter {
public:
    // `members`: per stream, the JSON members beside "pages"; `text`: the
    // rows take the pages' text, from the context's when it has them.
    IndexStream(const WriterContext& context, std::vector<nlohmann::json> members, bool text);
    // Defined with the class's code, so that every program holds one.
    ~IndexStream() override;

    void Started(size_t, PageRecord&, const ShownPage&) override {}
    void Ended(size_t stream, const PageRecord& record) override;
    void CueEnded(size_t page, const TeletextCue& cue) override;
    // With text: the page's row, once its text is read.
    void TextRead(size_t stream, const PageRecord& record, const std::string& text);
    void Finish() override {}

    // Writes the members known only now (`more`: per stream, may be empty),
    // then "complete", the last member (false: the run was interrupted,
    // which the CSV says in a last comment line), and gives each file its
    // name.
    void Close(const std::vector<nlohmann::json>& more, bool complete);

private:
    struct Files {
        std::unique_ptr<OutputFile> json;
        std::unique_ptr<OutputFile> csv;
        nlohmann::json after;  // members that sort after the list
        size_t rows = 0;
        bool teletext = false;
    };

    // The files of a stream or page, and the JSON up to its list (`list`:
    // "pages" or "cues").
    void Open(const WriterContext& context, const WriterStream& stream, const nlohmann::json& members,
              const char* list);
    void Row(Files& files, const PageRecord& record, const std::string* text);
    void Row(Files& files, const nlohmann::json& json, const std::string& csv);

    std::vector<Files> files_;  // the streams, then the teletext pages
    size_t streams_;
    bool text_;
};

}  // namespace kelvane::cli
