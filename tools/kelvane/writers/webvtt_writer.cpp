#include "writers/webvtt_writer.h"

#include "writers/cue_timestamp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvane::cli {

namespace {

// Centred rows whose middle is off the page's by more than this share of
// its width keep their place with a position setting.
constexpr double kOffCentre = 0.05;

// A fraction as a percentage with at most two decimals: "85%", "7.25%".
std::string Percent(double fraction) {
    double value = std::round(std::clamp(fraction, 0.0, 1.0) * 10000.0) / 100.0;
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out + "%";
}

std::string Settings(const CuePlacement& placement) {
    std::string out =
        InUpperHalf(placement) ? " line:" + Percent(placement.top) : " line:" + Percent(placement.bottom) + ",end";
    switch (placement.align) {
    case CueAlign::Start: return out + " position:" + Percent(placement.left) + ",line-left align:start";
    case CueAlign::End: return out + " position:" + Percent(placement.right) + ",line-right align:end";
    case CueAlign::Center: break;
    }
    double middle = (placement.left + placement.right) / 2;
    if (std::abs(middle - 0.5) > kOffCentre) out += " position:" + Percent(middle);
    return out + " align:center";
}

// Cue text may not hold "&", "<" or "-->" as such; ">" is escaped with them.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string LineText(const CueLine& line) {
    std::string text;
    for (const CueSpan& span : LineSpans(line))
        text += span.colour.empty() ? Escaped(span.text) : "<c." + span.colour + ">" + Escaped(span.text) + "</c>";
    return text;
}

}  // namespace

std::string WebVttWriter::Block(int number, const TextCue& cue) const {
    std::string out = std::to_string(number) + "\n";
    out += CueTimestamp(cue.startMs, '.') + " --> " + CueTimestamp(cue.endMs, '.') + Settings(cue.placement) + "\n";
    for (const CueLine& line : cue.lines) out += LineText(line) + "\n";
    return out + "\n";
}

}  // namespace kelvane::cli
