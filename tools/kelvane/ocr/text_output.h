// What the writers of the text formats share in one run: the reading of the
// pages, how live subtitles become cues, and where the progress of the
// reading goes.
#pragma once

#include "cues/live_cues.h"
#include "ocr/page_texts.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvane::cli {

struct TextOutput {
    // Throws CliError when a language's data is missing.
    TextOutput(const std::vector<std::string>& streamLanguages, unsigned workers, LiveCues mode,
               std::function<void(size_t done, size_t total)> onProgress)
        : pages(streamLanguages, workers, mode), progress(std::move(onProgress)) {}

    PageTexts pages;
    std::function<void(size_t done, size_t total)> progress;
};

}  // namespace kelvane::cli
