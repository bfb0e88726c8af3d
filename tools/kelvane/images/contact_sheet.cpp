/*
 * Writes an HTML page that shows the extracted images and teletext cues in one section per stream
 * or teletext page. The constructor opens the output file and sets up the sections, bitmap streams
 * first. Figures are then added as pages and cues end, each to the spool of its section, since the
 * streams' figures can come interleaved while the sheet groups them. Close() writes the head,
 * copies the spools in section order and ends the file, so it has to come after the last figure.
 */
#include "images/contact_sheet.h"

#include "ocr/text_output.h"
#include "output/output_directory.h"
#include "writers/output_names.h"
#include "text/count_text.h"
#include "text/hex_text.h"

#include <cstdio>

namespace kelvane::cli {

namespace {

// Dark neutral surroundings and a dark grey checkerboard, on which white
// subtitle text and its black edge both stand out; light text for the
// figures.
const char* const kSheetHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>%TITLE%</title>
<style>
body { font-family: sans-serif; margin: 1em; background: #1b1b1b; color: #e6e6e6; }
h1 { font-size: 1.3em; }
h2 { font-size: 1.1em; margin-top: 1.5em; }
a { color: #9ccfff; }
.pages { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 0; padding: 0.5em; background: #262626; border: 1px solid #444; }
.checker { display: inline-block; line-height: 0;
  background-color: #3c3c3c;
  background-image: linear-gradient(45deg, #4c4c4c 25%, transparent 25%, transparent 75%, #4c4c4c 75%),
                    linear-gradient(45deg, #4c4c4c 25%, transparent 25%, transparent 75%, #4c4c4c 75%);
  background-size: 16px 16px; background-position: 0 0, 8px 8px; }
figcaption { font-size: 0.85em; margin-top: 0.4em; line-height: 1.5; }
.where { display: flex; align-items: center; gap: 0.6em; }
.frame { position: relative; width: 120px; flex: none; background: #111; border: 1px solid #777; }
.crop { position: absolute; background: #e0b040; }
.incomplete { color: #ffb060; font-weight: bold; }
.ocr { margin-top: 0.4em; padding: 0.3em 0.6em; background: #000; color: #fff; text-align: center; }
.ocr.none { color: #999; font-style: italic; }
.teletext { font-family: monospace; font-size: 1.1em; background: #000; color: #fff; padding: 0.3em 0.6em;
  text-align: center; white-space: pre; }
</style>
</head>
<body>
<h1>%TITLE%</h1>
)";

std::string Replace(std::string text, const std::string& marker, const std::string& value) {
    // The search goes on behind the inserted value, so a title that itself contains the marker is
    // not replaced again and the loop ends.
    for (size_t pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos + value.size()))
        text.replace(pos, marker.size(), value);
    return text;
}

// A percentage of `whole` for a CSS length.
std::string Percent(int32_t part, int32_t whole) {
    char text[32];
    // The 100.0 makes this a floating-point division: 180 of 720 gives "25.000%". `whole` must not
    // be 0, which PageFrame checks before it calls.
    std::snprintf(text, sizeof text, "%.3f%%", 100.0 * part / whole);
    return text;
}

// The page scaled down, with the image's box drawn where it lies.
std::string PageFrame(const PageRecord& page) {
    if (page.pageWidth <= 0 || page.pageHeight <= 0) return "";
    const PixelBox& box = page.box;
    // The style sheet fixes the frame's width at 120px and the aspect ratio gives its height, 96px
    // for a 720 by 576 page. The box is placed in percentages, so it needs no scaling of its own.
    return "<div class=\"frame\" style=\"aspect-ratio: " + std::to_string(page.pageWidth) + " / " +
           std::to_string(page.pageHeight) + "\"><div class=\"crop\" style=\"left: " + Percent(box.x, page.pageWidth) +
           "; top: " + Percent(box.y, page.pageHeight) + "; width: " + Percent(box.width, page.pageWidth) +
           "; height: " + Percent(box.height, page.pageHeight) + "\"></div></div>";
}

// The image's name as a relative URL: its folders kept, every byte but
// letters, digits, '-', '.', '_', '~' and '/' percent-encoded, so that a
// recording named "News #3" still links its pages.
std::string UrlPath(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    // Read as unsigned, so that a UTF-8 byte of 0x80 or more still gives two indices from 0 to 15.
    // "News #3" becomes "News%20%233".
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/')
            url += static_cast<char>(c);
        else
            url += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return url;
}

// The text read from a page, line by line; a note when none was read.
std::string ReadText(const std::string& text) {
    if (text.empty()) return "<div class=\"ocr none\">no text read</div>\n";
    std::string out = "<div class=\"ocr\">";
    size_t begin = 0;
    // The loop has no condition because the last line has no newline after it: it is written first
    // and then ends the loop. For "a\nb" the first round takes 1 character from 0, the second
    // takes the rest from 2. A newline at the very end gives an empty last line.
    for (size_t end = text.find('\n');; end = text.find('\n', begin)) {
        out += "<div>" + HtmlEscape(text.substr(begin, end == std::string::npos ? end : end - begin)) + "</div>";
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return out + "</div>\n";
}

// `text`: what was read from the page, when it was read.
std::string Figure(const PageRecord& page, const std::string* text) {
    // The encoded name holds none of the characters that HtmlEscape changes, so it goes into the
    // attributes and the link text as it is.
    std::string file = UrlPath(page.file);
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f s", static_cast<double>(page.endMs - page.startMs) / 1000.0);
    std::string where = std::to_string(page.box.width) + "&times;" + std::to_string(page.box.height) + " at " +
                        std::to_string(page.box.x) + "," + std::to_string(page.box.y);
    // The page size is left out when it is not known, on the same test by which PageFrame draws no
    // frame.
    if (page.pageWidth > 0 && page.pageHeight > 0)
        where += " of " + std::to_string(page.pageWidth) + "&times;" + std::to_string(page.pageHeight);
    // A null `text` means that no reading was done and leaves the block out; an empty one means
    // that reading found nothing and gives the note. The image has its width and height set, so
    // the layout does not shift while images load.
    return "<figure><div class=\"checker\"><img src=\"" + file + "\" width=\"" + std::to_string(page.box.width) +
           "\" height=\"" + std::to_string(page.box.height) + "\" alt=\"page " + std::to_string(page.number) +
           "\"></div>\n" + (text != nullptr ? ReadText(*text) : "") + "<figcaption>#" + std::to_string(page.number) +
           " " + ClockTime(page.startMs) + " &ndash; " + ClockTime(page.endMs) + " (" + duration +
           ")<div class=\"where\">" + PageFrame(page) + "<span>" + where + "<br><a href=\"" + file + "\">" + file +
           "</a></span></div></figcaption></figure>\n";
}

// Light colours on the sheet's dark ground; white text keeps the sheet's own.
std::string SheetColour(const std::string& colour) { return colour.empty() ? "" : " style=\"color: " + colour + "\""; }

// A teletext cue: its lines in their colours, its number, times and first row.
std::string TeletextFigure(const TeletextCue& teletext) {
    // The number, times and lines come from the cue as it ended. It must have at least one row,
    // because the caption reads rows.front().
    const TextCue& cue = teletext.cue;
    std::string out = "<figure><div class=\"teletext\">";
    for (const CueLine& line : cue.lines)
        out += "<div" + SheetColour(line.colour) + ">" + HtmlEscape(line.text) + "</div>";
    return out + "</div>\n<figcaption>#" + std::to_string(teletext.number) + " " + ClockTime(cue.startMs) +
           " &ndash; " + ClockTime(cue.endMs) + ", row " + std::to_string(teletext.rows.front()) +
           "</figcaption></figure>\n";
}

}  // namespace

// Works in one pass over the input, so the '&' of an entity just written is not escaped again.
// Bytes of multi-byte UTF-8 characters match none of the cases and pass unchanged. Both quote
// characters are covered, so the result fits into attribute values as well as text.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The sign is taken off first, as division and remainder of a negative number would put a minus
// into several fields: -1500 gives "-0:00:01.500". Hours are not wrapped at 24. 3723004 gives
// "1:02:03.004".
std::string ClockTime(int64_t ms) {
    const char* sign = ms < 0 ? "-" : "";
    int64_t value = ms < 0 ? -ms : ms;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%03lld", sign, static_cast<long long>(value / 3600000),
                  static_cast<long long>(value / 60000 % 60), static_cast<long long>(value / 1000 % 60),
                  static_cast<long long>(value % 1000));
    return text;
}

// The number of bitmap streams is kept because teletext sections follow theirs in sections_, and
// CueEnded() needs it to find them.
ContactSheet::ContactSheet(const WriterContext& context, const std::string& title)
    : title_(title),
      streams_(context.streams.size()),
      text_(context.text != nullptr),
      file_(std::make_unique<OutputFile>(OutputPath(context.directory, ContactSheetFileName(context)),
                                         context.overwrite)) {
    for (const WriterStream& stream : context.streams) {
        // The h2 is left open here: Close() adds the count, known only at the end, and the closing
        // tag.
        std::string heading = "<h2>PID " + HexText(stream.pid, 4);
        if (!stream.language.empty()) heading += " [" + HtmlEscape(stream.language) + "]";
        sections_.push_back({heading, "page", 0, std::make_unique<SpoolFile>()});
    }
    for (const WriterStream& page : context.teletextPages) {
        std::string heading =
            "<h2>PID " + HexText(page.pid, 4) + " teletext page " + TeletextPageText(page.teletextPage);
        if (!page.language.empty()) heading += " [" + HtmlEscape(page.language) + "]";
        sections_.push_back({heading, "cue", 0, std::make_unique<SpoolFile>()});
    }
    // With text reading on, figures are made when the text of a page arrives, not when the page
    // ends. The callback holds a plain pointer to this sheet, so it must not be called once the
    // sheet is destroyed.
    if (text_)
        context.text->pages.OnPageText([this](size_t stream, const PageRecord& record, const std::string& text) {
            TextRead(stream, record, text);
        });
}

// Out of line, so that every program that makes a sheet shares one
// definition of what its sections and file take to destroy.
ContactSheet::~ContactSheet() = default;

// The one place where figures are added, which keeps the count in the heading in step with the
// spool.
void ContactSheet::Spool(Section& section, const std::string& html) {
    ++section.count;
    section.figures->Write(html);
}

void ContactSheet::Ended(size_t stream, const PageRecord& record) {
    // Does nothing when text is read, since TextRead() then adds the figure of the same page and
    // it would appear twice.
    if (!text_) Spool(sections_[stream], Figure(record, nullptr));
}

void ContactSheet::TextRead(size_t stream, const PageRecord& record, const std::string& text) {
    Spool(sections_[stream], Figure(record, &text));
}

void ContactSheet::CueEnded(size_t page, const TeletextCue& cue) {
    // `page` counts teletext pages alone: with 2 bitmap streams, teletext page 1 is section 3.
    Spool(sections_[streams_ + page], TeletextFigure(cue));
}

void ContactSheet::Close(bool complete) {
    // The title is escaped before it goes in, and Replace puts it at both markers, the document
    // title and the heading.
    file_->Write(Replace(kSheetHead, "%TITLE%", HtmlEscape(title_)));
    if (!complete)
        file_->Write(
            "<p class=\"incomplete\">Incomplete: the run was interrupted; this sheet shows what was decoded "
            "before it stopped.</p>\n");
    // A section without figures still gets its heading, with a count of 0, so that the sheet shows
    // the stream was chosen.
    for (Section& section : sections_) {
        file_->Write(section.heading + ": " + CountText(section.count, section.noun) +
                     "</h2>\n<div class=\"pages\">\n");
        // The spool is copied between the opening and closing tags of the section's div, straight
        // into the output file.
        section.figures->CopyTo(*file_);
        file_->Write("</div>\n");
    }
    file_->Write("</body>\n</html>\n");
    file_->Close();
}

}  // namespace kelvane::cli
