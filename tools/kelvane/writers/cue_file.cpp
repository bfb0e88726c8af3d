#include "writers/cue_file.h"

#include "writers/written_cues.h"

namespace kelvane::cli {

CueFile::CueFile(const std::string& path, bool overwrite, const std::string& format)
    : writer_(MakeCueWriter(format)), file_(path, overwrite) {
    file_.Write(writer_->Header());
}

void CueFile::Add(const TextCue& cue) {
    if (std::optional<TextCue> kept = WrittenCue(cue)) file_.Write(writer_->Block(++written_, *kept));
}

}  // namespace kelvane::cli
