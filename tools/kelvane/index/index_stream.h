// The JSON and CSV index of the selected streams, written to their files as
// pages end instead of built in memory: a writer beside the formats' writers.
// Each file keeps its temporary name until Close(), which the command calls
// after every other file, so that a directory with an index is complete.
// With the pages' text (a text format is written) the rows wait for it and
// are written by Close().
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
    // rows wait for the pages' text.
    IndexStream(const WriterContext& context, std::vector<nlohmann::json> members, bool text);
    // Defined with the class's code, so that every program holds one.
    ~IndexStream() override;

    void Started(size_t, PageRecord&, const ShownPage&) override {}
    void Ended(size_t stream, const PageRecord& record) override;
    void Finish() override {}

    // Writes the rows that waited for their text (`texts`: per stream, one
    // per page of `timelines`), the members known only now (`more`: per
    // stream, may be empty) and gives each file its name.
    void Close(const std::vector<const PageTimeline*>& timelines, const std::vector<std::vector<std::string>>& texts,
               const std::vector<nlohmann::json>& more);

private:
    struct Files {
        std::unique_ptr<OutputFile> json;
        std::unique_ptr<OutputFile> csv;
        nlohmann::json after;  // members that sort after "pages"
        size_t pages = 0;
    };

    void Row(Files& files, const PageRecord& record, const std::string* text);

    std::vector<Files> files_;
    bool text_;
};

}  // namespace kelvane::cli
