#include "index/index_stream.h"

#include "index/teletext_outputs.h"
#include "ocr/text_output.h"
#include "output/output_directory.h"
#include "writers/output_names.h"

namespace kelvane::cli {

namespace {

constexpr const char* kPages = "pages";
constexpr const char* kCues = "cues";

std::string Dumped(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A value dumped as a member `depth` spaces in, as dump(2) of the whole
// document puts it.
std::string Indented(const nlohmann::json& value, size_t depth) {
    std::string out;
    const std::string text = Dumped(value);
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\n') out.append(depth, ' ');
    }
    return out;
}

std::string Member(const std::string& key, const nlohmann::json& value) {
    return "  " + Dumped(nlohmann::json(key)) + ": " + Indented(value, 2);
}

}  // namespace

IndexStream::IndexStream(const WriterContext& context, std::vector<nlohmann::json> members, bool text)
    : streams_(context.streams.size()), text_(text) {
    for (size_t i = 0; i < context.streams.size(); ++i) Open(context, context.streams[i], members[i], kPages);
    for (const WriterStream& page : context.teletextPages) {
        Open(context, page, TeletextIndexMembers(page), kCues);
        files_.back().teletext = true;
        files_.back().csv->Write(TeletextCsvHeader());
    }
    if (text_ && context.text)
        context.text->pages.OnPageText([this](size_t stream, const PageRecord& record, const std::string& text) {
            TextRead(stream, record, text);
        });
}

IndexStream::~IndexStream() = default;

void IndexStream::Open(const WriterContext& context, const WriterStream& stream, const nlohmann::json& members,
                       const char* list) {
    Files& files = files_.emplace_back();
    files.json =
        std::make_unique<OutputFile>(OutputPath(context.directory, OutputFileName(stream, "json")), context.overwrite);
    files.csv =
        std::make_unique<OutputFile>(OutputPath(context.directory, OutputFileName(stream, "csv")), context.overwrite);
    // The members in the order dump() gives them (by name), the list among
    // them.
    std::string head = "{\n";
    files.after = nlohmann::json::object();
    for (const auto& [key, value] : members.items()) {
        if (key < list)
            head += Member(key, value) + ",\n";
        else
            files.after[key] = value;
    }
    files.json->Write(head + "  " + Dumped(nlohmann::json(list)) + ": [");
}

void IndexStream::Row(Files& files, const nlohmann::json& json, const std::string& csv) {
    files.json->Write((files.rows++ == 0 ? "\n    " : ",\n    ") + Indented(json, 4));
    files.csv->Write(csv);
}

void IndexStream::Row(Files& files, const PageRecord& record, const std::string* text) {
    if (files.rows == 0) files.csv->Write(IndexCsvHeader(text != nullptr));
    Row(files, IndexPageJson(record, text), IndexCsvRow(record, text));
}

void IndexStream::Ended(size_t stream, const PageRecord& record) {
    if (!text_) Row(files_[stream], record, nullptr);
}

void IndexStream::TextRead(size_t stream, const PageRecord& record, const std::string& text) {
    Row(files_[stream], record, &text);
}

void IndexStream::CueEnded(size_t page, const TeletextCue& cue) {
    Row(files_[streams_ + page], TeletextCueJson(cue), TeletextCsvRow(cue));
}

void IndexStream::Close(const std::vector<nlohmann::json>& more, bool complete) {
    for (size_t i = 0; i < files_.size(); ++i) {
        Files& files = files_[i];
        if (i < more.size() && more[i].is_object())
            for (const auto& [key, value] : more[i].items()) files.after[key] = value;
        // Without pages the CSV has no text column (there is no text).
        if (files.rows == 0 && !files.teletext) files.csv->Write(IndexCsvHeader(false));
        if (!complete) files.csv->Write(IndexCsvIncompleteLine());
        std::string tail = files.rows > 0 ? "\n  ]" : "]";
        for (const auto& [key, value] : files.after.items()) tail += ",\n" + Member(key, value);
        // Known last, written last.
        files.json->Write(tail + ",\n" + Member("complete", complete) + "\n}\n");
    }
    // The CSV files first, so that the JSON index is the last name taken.
    for (Files& files : files_) files.csv->Close();
    for (Files& files : files_) files.json->Close();
}

}  // namespace kelvane::cli
