#include "index/index_stream.h"

#include "output/output_directory.h"

namespace kelvane::cli {

namespace {

constexpr const char* kPages = "pages";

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

IndexStream::IndexStream(const WriterContext& context, std::vector<nlohmann::json> members, bool text) : text_(text) {
    for (size_t i = 0; i < context.streams.size(); ++i) {
        Files& files = files_.emplace_back();
        const uint16_t pid = context.streams[i].pid;
        files.json =
            std::make_unique<OutputFile>(OutputPath(context.directory, StreamFileName(pid, "json")), context.overwrite);
        files.csv =
            std::make_unique<OutputFile>(OutputPath(context.directory, StreamFileName(pid, "csv")), context.overwrite);
        // The members in the order dump() gives them (by name), "pages"
        // among them.
        std::string head = "{\n";
        files.after = nlohmann::json::object();
        for (const auto& [key, value] : members[i].items()) {
            if (key < kPages)
                head += Member(key, value) + ",\n";
            else
                files.after[key] = value;
        }
        files.json->Write(head + "  \"pages\": [");
    }
}

IndexStream::~IndexStream() = default;

void IndexStream::Row(Files& files, const PageRecord& record, const std::string* text) {
    if (files.pages == 0) files.csv->Write(IndexCsvHeader(text != nullptr));
    files.json->Write((files.pages++ == 0 ? "\n    " : ",\n    ") + Indented(IndexPageJson(record, text), 4));
    files.csv->Write(IndexCsvRow(record, text));
}

void IndexStream::Ended(size_t stream, const PageRecord& record) {
    if (!text_) Row(files_[stream], record, nullptr);
}

void IndexStream::Close(const std::vector<const PageTimeline*>& timelines,
                        const std::vector<std::vector<std::string>>& texts, const std::vector<nlohmann::json>& more) {
    static const std::string kNone;
    for (size_t i = 0; i < files_.size(); ++i) {
        Files& files = files_[i];
        if (text_) {
            const std::vector<PageRecord>& pages = timelines[i]->Pages();
            for (size_t p = 0; p < pages.size(); ++p) Row(files, pages[p], p < texts[i].size() ? &texts[i][p] : &kNone);
        }
        if (i < more.size() && more[i].is_object())
            for (const auto& [key, value] : more[i].items()) files.after[key] = value;
        // Without pages the CSV has no text column (there is no text).
        if (files.pages == 0) files.csv->Write(IndexCsvHeader(false));
        std::string tail = files.pages > 0 ? "\n  ]" : "]";
        for (const auto& [key, value] : files.after.items()) tail += ",\n" + Member(key, value);
        files.json->Write(tail + "\n}\n");
    }
    // The CSV files first, so that the JSON index is the last name taken.
    for (Files& files : files_) files.csv->Close();
    for (Files& files : files_) files.json->Close();
}

}  // namespace kelvane::cli
