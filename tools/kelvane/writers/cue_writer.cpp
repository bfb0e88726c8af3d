#include "writers/cue_writer.h"

#include "writers/srt_writer.h"
#include "writers/webvtt_writer.h"
#include "writers/written_cues.h"

namespace kelvane::cli {

std::string CueWriter::Document(const std::vector<TextCue>& cues) const {
    std::string out = Header();
    int number = 0;
    for (const TextCue& cue : WrittenCues(cues)) out += Block(++number, cue);
    return out;
}

std::unique_ptr<CueWriter> MakeCueWriter(const std::string& format) {
    if (format == "srt") return std::make_unique<SrtWriter>();
    if (format == "vtt") return std::make_unique<WebVttWriter>();
    return nullptr;
}

}  // namespace kelvane::cli
