// index.html: every extracted image on a checkerboard with its times, and
// the text of teletext subtitles, so a person can look through a file's
// subtitles in a browser.
#pragma once

#include "extraction/page_timeline.h"

#include <string>
#include <vector>

namespace kelvane::cli {

struct SheetStream {
    const PageTimeline* timeline = nullptr;
    std::string language;
};

// textSections: HTML sections of text subtitles (teletext pages), after the
// streams' images.
std::string ContactSheetHtml(const std::string& title, const std::vector<SheetStream>& streams,
                             const std::vector<std::string>& textSections = {});

// Text with &, <, >, " and ' replaced by character references.
std::string HtmlEscape(const std::string& text);

// Milliseconds as H:MM:SS.mmm.
std::string ClockTime(int64_t ms);

}  // namespace kelvane::cli
