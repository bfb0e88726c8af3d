#include "writers/srt_writer.h"

#include "writers/cue_timestamp.h"

namespace kelvane::cli {

namespace {

std::string LineText(const CueLine& line) {
    std::string text;
    for (const CueSpan& span : LineSpans(line))
        text += span.colour.empty() ? span.text : "<font color=\"" + span.colour + "\">" + span.text + "</font>";
    return text;
}

}  // namespace

std::string SrtWriter::Block(int number, const TextCue& cue) const {
    std::string out = std::to_string(number) + "\n";
    out += CueTimestamp(cue.startMs, ',') + " --> " + CueTimestamp(cue.endMs, ',') + "\n";
    if (InUpperHalf(cue.placement)) out += "{\\an8}";
    for (const CueLine& line : cue.lines) out += LineText(line) + "\n";
    return out + "\n";
}

}  // namespace kelvane::cli
