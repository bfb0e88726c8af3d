/*
 * Writes the JSON and CSV indexes side by side while the run goes on, so that rows need not be
 * held in memory. The constructor writes the head members and opens the "pages" list, and each
 * page then adds one element and one CSV row. Cues may end between pages but belong to a later
 * JSON list, so their elements wait in a spool file until Close() copies them in. Close() then
 * adds the streams and the final members. The running counts decide commas and list ends, so each
 * element written must also be counted.
 */
#include "index/index_stream.h"

#include "index/teletext_outputs.h"
#include "ocr/text_output.h"
#include "output/output_directory.h"
#include "writers/output_names.h"

namespace kelvane::cli {

namespace {

template <typename Json>
std::string Dumped(const Json& value) {
    // By default dump() throws on text that is not valid UTF-8; with this handler the bad bytes
    // are replaced and the index still gets written.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A value dumped as a member `depth` spaces in, as dump(2) of the whole
// document puts it.
template <typename Json>
std::string Indented(const Json& value, size_t depth) {
    std::string out;
    const std::string text = Dumped(value);
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        // Line breaks inside strings are escaped by dump(), so each one seen here is layout and
        // may be followed by spaces.
        if (c == '\n') out.append(depth, ' ');
    }
    return out;
}

// "key": value, `depth` spaces in.
template <typename Json>
std::string Member(const std::string& key, const Json& value, size_t depth) {
    return std::string(depth, ' ') + Dumped(nlohmann::json(key)) + ": " + Indented(value, depth);
}

// An element of a list `depth` spaces in, after the `count` before it.
std::string Element(const std::string& indented, size_t count, size_t depth) {
    // The separator goes before the element, since it is not known whether another follows: the
    // first gets only a line break, later ones a comma as well.
    std::string out = count == 0 ? "\n" : ",\n";
    out.append(depth, ' ');
    return out + indented;
}

// The end of a list `depth` spaces in that has `count` elements.
std::string ListEnd(size_t count, size_t depth) {
    // An empty list closes right behind its bracket, as "[]".
    if (count == 0) return "]";
    std::string out = "\n";
    out.append(depth, ' ');
    return out + ']';
}

}  // namespace

IndexStream::IndexStream(const WriterContext& context, const nlohmann::ordered_json& head, bool text)
    : streams_(context.streams),
      teletextPages_(context.teletextPages),
      json_(std::make_unique<OutputFile>(OutputPath(context.directory, IndexFileName(context, "json")),
                                         context.overwrite)),
      csv_(std::make_unique<OutputFile>(OutputPath(context.directory, IndexFileName(context, "csv")),
                                        context.overwrite)),
      text_(text) {
    // Without teletext pages cues_ stays null, which Close() allows for.
    if (!teletextPages_.empty()) cues_ = std::make_unique<SpoolFile>();
    std::string start = "{\n";
    for (const auto& [key, value] : head.items()) start += Member(key, value, 2) + ",\n";
    json_->Write(start + "  \"pages\": [");
    csv_->Write(IndexCsvHeader());
    // The callback holds this object's address, so the object must be alive whenever a page's text
    // is reported.
    if (text_ && context.text)
        context.text->pages.OnPageText([this](size_t stream, const PageRecord& record, const std::string& text) {
            TextRead(stream, record, text);
        });
}

IndexStream::~IndexStream() = default;

void IndexStream::Row(const PageRecord& record, const std::string* text, size_t stream) {
    json_->Write(Element(Indented(IndexPageJson(record, text), 4), pages_++, 4));
    csv_->Write(IndexCsvRow(record, streams_[stream].language, text));
}

void IndexStream::Ended(size_t stream, const PageRecord& record) {
    // When text is read, the row waits for TextRead(); writing it here as well would list the page
    // twice.
    if (!text_) Row(record, nullptr, stream);
}

void IndexStream::TextRead(size_t stream, const PageRecord& record, const std::string& text) {
    Row(record, &text, stream);
}

void IndexStream::CueEnded(size_t page, const TeletextCue& cue) {
    const WriterStream& named = teletextPages_[page];
    cues_->Write(Element(Indented(TeletextCueJson(named, cue), 4), cueCount_++, 4));
    csv_->Write(TeletextCsvRow(named, cue));
}

void IndexStream::Close(const std::vector<nlohmann::ordered_json>& streams, const FileLister& files,
                        const nlohmann::json& contactSheet, bool complete) {
    json_->Write(ListEnd(pages_, 2) + ",\n  \"cues\": [");
    // The spooled elements already carry their commas and indentation, so they fit directly after
    // the opening bracket.
    if (cues_) cues_->CopyTo(*json_);
    json_->Write(ListEnd(cueCount_, 2) + ",\n  \"streams\": [");
    for (size_t i = 0; i < streams.size(); ++i) {
        std::string entry = "{\n";
        // Each member can end in a comma because "files" follows in every entry.
        for (const auto& [key, value] : streams[i].items()) entry += Member(key, value, 6) + ",\n";
        json_->Write(Element(entry + "      \"files\": [", i, 4));
        size_t count = 0;
        // The lister may be unset, which leaves the list empty; count starts again at 0 for each
        // stream.
        if (files)
            files(i, [&](const std::string& name) { json_->Write(Element(Dumped(nlohmann::json(name)), count++, 8)); });
        json_->Write(ListEnd(count, 6) + "\n    }");
    }
    // Known last, written last.
    json_->Write(ListEnd(streams.size(), 2) + ",\n" + Member("contact_sheet", contactSheet, 2) + ",\n" +
                 Member("complete", nlohmann::json(complete), 2) + "\n}\n");
    if (!complete) csv_->Write(IndexCsvIncompleteLine());
    // The CSV first, so that the JSON index is the last name taken.
    csv_->Close();
    json_->Close();
}

}  // namespace kelvane::cli
