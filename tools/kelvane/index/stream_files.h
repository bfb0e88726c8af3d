// The files a run writes for one DVB subtitle stream or teletext page, as
// the writers name them: what the recording's index lists under each
// stream, and what a later run with --force compares with the earlier one.
#pragma once

#include "writers/page_writer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli {

// Calls `file` with each name (inside the output directory) of the files
// that `formats` write for `stream` with `pages` pages (for a teletext
// page: cues), in the formats' order: png its page images (rec.fra/0001.png,
// ...), sup rec.fra.sup, bdn its XML and the images beside it, srt and vtt
// their cue files. A teletext page has only the cue files; a stream or page
// with none has no file. Page images are numbered 1 to `pages`, as the
// writers number them.
void ForEachStreamFile(const WriterStream& stream, const std::vector<std::string>& formats, int64_t pages,
                       const std::function<void(const std::string&)>& file);

}  // namespace kelvane::cli
