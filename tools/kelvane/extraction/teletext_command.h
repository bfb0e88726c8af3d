// What `kelvane extract --teletext` and `--teletext-page` add to the
// command: the pages it takes, the DVB streams beside them, the origin of
// their times, and the summary lines.
#pragma once

#include "commands.h"
#include "extraction/teletext_extraction.h"
#include "input/catalogue.h"
#include "writers/page_writer.h"

#include <cstdio>
#include <vector>

namespace kelvane::cli {

// The teletext pages the options ask for; none without --teletext,
// --teletext-page or a teletext PID among `pids`, and none after a warning
// on `err` when the file has none of them (the DVB subtitles are extracted
// all the same). Throws NothingSelected when the filter leaves none or the
// teletext PIDs asked for have none.
std::vector<SelectedTeletextPage> ChooseTeletextPages(const Catalogue& catalogue, const ExtractOptions& options,
                                                      const StreamFilter& filter, const std::vector<uint16_t>& pids,
                                                      FILE* err);

// Per page, the timeline time that becomes 0: the recording's start, or with
// --time-origin program the start of the page's program.
std::vector<int64_t> TeletextOrigins(IKelvane& extractor, const Catalogue& catalogue,
                                     const std::vector<SelectedTeletextPage>& pages, const ExtractOptions& options);

// What the writers know of a teletext page.
WriterStream TeletextWriterPage(const SelectedTeletextPage& page);

// "PID 0x0101 page 888 eng: 15 cues, out/rec.eng.srt, .vtt": the file of
// the first of `formats`, then the others' extensions.
void PrintTeletextSummary(FILE* out, const WriterContext& context, const TeletextExtraction& extraction,
                          const std::vector<std::string>& formats);

}  // namespace kelvane::cli
