// The subtitle pump of `kelvane extract`: registers the chosen streams,
// calls GetNextSubtitle to the end of the file and writes each completed
// display set that shows something as a PNG. A display set is complete at its
// end of display set segment, or else when the stream's next time stamp or
// the end of the file comes.
#pragma once

#include "page_timeline.h"
#include "progress_bar.h"
#include "stream_selection.h"

#include <kelvane/kelvane.h>

#include <string>
#include <vector>

namespace kelvane::cli {

struct ExtractSettings {
    std::string directory;
    bool greyscale = false;
    bool overwrite = false;
};

// One timeline per selected stream, in the order given. Throws CliError
// when the library refuses a stream or fails other than at the end of the
// file, or when an image cannot be written.
std::vector<PageTimeline> ExtractPages(IKelvane& extractor,
                                       const std::vector<SelectedStream>& streams,
                                       const ExtractSettings& settings, ProgressBar& progress);

}  // namespace kelvane::cli
