// Reads the text of one subtitle page: its rows top to bottom, each
// recognised on its own, and where the rows lie on the page.
#pragma once

#include "cues/text_cue.h"
#include "ocr/page_cutout.h"
#include "ocr/tesseract_reader.h"

#include <string>
#include <vector>

namespace kelvane::cli {

struct RecognisedPage {
    std::vector<std::string> lines;    // rows with text, top to bottom
    std::vector<std::string> colours;  // each line's colour class, or empty
    // Each line's parts in their colours where the colour changes within
    // it (words of one colour together), else empty.
    std::vector<std::vector<CueSpan>> spans;
    CuePlacement placement;
};

class PageReader {
public:
    // Throws CliError when the languages' data is missing.
    explicit PageReader(const std::string& languages) : reader_(languages) {}
    RecognisedPage Read(const PageCutout& page);

private:
    TesseractReader reader_;
};

}  // namespace kelvane::cli
