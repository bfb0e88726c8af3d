// The subtitle pump of `kelvane extract`: registers the chosen streams,
// calls GetNextSubtitle to the end of the file and hands each completed
// display set that shows something to the writers. A display set is complete
// at its end of display set segment, or else when the stream's next time
// stamp or the end of the file comes.
#pragma once

#include "extraction/page_timeline.h"
#include "extraction/stream_selection.h"
#include "extraction/teletext_extraction.h"
#include "terminal/progress_bar.h"
#include "writers/page_writer.h"

#include <kelvane/kelvane.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

// What the page times count from.
enum class TimeOrigin {
    Timeline,  // the recording's start, as players and muxers count it
    Program,   // the earliest time stamp the library's scan found for the program
};

struct ExtractSettings {
    bool greyscale = false;
    TimeOrigin origin = TimeOrigin::Program;
    // Added to every time; a page shown since before 0 starts at 0, one shown
    // only before 0 is left out.
    int64_t delayMs = 0;
    // Per selected stream: its program's start on the recording's timeline
    // (90 kHz), for TimeOrigin::Program.
    std::vector<int64_t> programStarts;
    // The teletext pages extracted beside the DVB streams; may be null.
    TeletextExtraction* teletext = nullptr;
    // Asked before each read; true stops the reading there as if the file
    // ended, except that a page still shown ends at the latest time read on
    // any stream when that is after its start. May be empty.
    std::function<bool()> stop = nullptr;
};

// One timeline per selected stream, in the order given; the teletext pages
// of the settings go to their cues. Times come from
// IKelvane2 when the extractor has it, else from IKelvane's milliseconds.
// Throws CliError when the library refuses a stream or fails other than at
// the end of the file, or when a writer fails.
std::vector<PageTimeline> ExtractPages(IKelvane& extractor, const std::vector<SelectedStream>& streams,
                                       const ExtractSettings& settings,
                                       const std::vector<std::unique_ptr<PageWriter>>& writers, ProgressBar& progress);

}  // namespace kelvane::cli
