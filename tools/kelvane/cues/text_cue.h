// A text subtitle as the cue writers take it: its display time, its lines
// top to bottom, and where the page showed it. OCR of bitmap pages and text
// pages of other sources both produce these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::cli {

enum class CueAlign { Start, Center, End };

// Part of a line in one colour.
struct CueSpan {
    std::string text;
    std::string colour;
};

struct CueLine {
    std::string text;    // UTF-8, no line break
    std::string colour;  // empty, or one of white, lime, cyan, red, yellow, magenta, blue, black
    // When the colour changes within the line: its parts left to right,
    // whose texts make up `text` (`colour` is then not used).
    std::vector<CueSpan> spans = {};
};

// The line's parts: its spans, or the whole line in its colour.
std::vector<CueSpan> LineSpans(const CueLine& line);

// The rows' place on the page: top and bottom edge as fractions of the page
// height (0 top, 1 bottom), their left and right edge, their alignment.
struct CuePlacement {
    double top = 0.8;
    double bottom = 0.95;
    double left = 0.1;  // left and right edge as fractions of the page width
    double right = 0.9;
    CueAlign align = CueAlign::Center;
};

struct TextCue {
    int64_t startMs = 0;
    int64_t endMs = 0;
    std::vector<CueLine> lines;
    CuePlacement placement;
};

// Whether the middle of the rows lies in the upper half of the page.
bool InUpperHalf(const CuePlacement& placement);

// The cue's lines joined by '\n'.
std::string CueText(const TextCue& cue);

}  // namespace kelvane::cli
