// One Tesseract instance reading single text rows. Not shared between
// threads: each worker makes its own.
#pragma once

#include "ocr/grey_image.h"

#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace kelvane::cli {

class TesseractReader {
public:
    // `languages`: Tesseract data names joined by '+' ("eng", "eng+fra").
    // Throws CliError naming the Debian package of the first language
    // whose data is missing.
    explicit TesseractReader(const std::string& languages);
    ~TesseractReader();
    TesseractReader(const TesseractReader&) = delete;
    TesseractReader& operator=(const TesseractReader&) = delete;

    // Tesseract's UTF-8 text of a row image (dark glyphs on white).
    std::string ReadRow(const GreyImage& image);

    // After ReadRow: the words it read, left to right, each with the
    // image columns left to right-1 it covers.
    struct Word {
        std::string text;
        int left = 0;
        int right = 0;
    };
    std::vector<Word> Words();

private:
    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

// The Debian package holding Tesseract's data for one language name:
// "chi_sim" is in tesseract-ocr-chi-sim.
std::string TesseractPackage(const std::string& language);

}  // namespace kelvane::cli
