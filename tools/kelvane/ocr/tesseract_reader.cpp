#include "ocr/tesseract_reader.h"

#include "cli_error.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cctype>

namespace kelvane::cli {

namespace {

// Rows are scaled to about this resolution's size of 10-point text.
constexpr int kRowResolution = 300;

std::vector<std::string> SplitLanguages(const std::string& languages) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= languages.size()) {
        size_t end = std::min(languages.find('+', start), languages.size());
        if (end > start) parts.push_back(languages.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Tesseract prints its own messages on stderr; the host reports failures itself.
void Silence(tesseract::TessBaseAPI& api) { api.SetVariable("debug_file", "/dev/null"); }

// Tesseract leaves out a missing language of several, and fails only when
// none loads.
void CheckLoaded(const tesseract::TessBaseAPI* api, const std::string& languages) {
    std::vector<std::string> loaded;
    if (api) api->GetLoadedLanguagesAsVector(&loaded);
    for (const std::string& language : SplitLanguages(languages)) {
        if (std::find(loaded.begin(), loaded.end(), language) == loaded.end())
            throw CliError("no Tesseract data for the language \"" + language + "\"; install the Debian package " +
                           TesseractPackage(language));
    }
    if (loaded.empty()) throw CliError("no languages given for Tesseract");
}

}  // namespace

std::string TesseractPackage(const std::string& language) {
    std::string package = "tesseract-ocr-";
    for (char c : language) package += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return package;
}

TesseractReader::TesseractReader(const std::string& languages) : api_(std::make_unique<tesseract::TessBaseAPI>()) {
    Silence(*api_);
    if (api_->Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0) api_.reset();
    CheckLoaded(api_.get(), languages);
    api_->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
}

TesseractReader::~TesseractReader() {
    if (api_) api_->End();
}

std::string TesseractReader::ReadRow(const GreyImage& image) {
    if (image.width <= 0 || image.height <= 0) return {};
    // Tesseract runs parts of a recognition on OpenMP threads of its own,
    // which spin while they wait; the host runs one instance per core
    // instead, so each recognition stays on its calling thread.
    omp_set_max_active_levels(0);
    api_->SetImage(image.values.data(), image.width, image.height, 1, image.width);
    api_->SetSourceResolution(kRowResolution);
    std::unique_ptr<char[]> text(api_->GetUTF8Text());
    return text ? text.get() : "";
}

std::vector<TesseractReader::Word> TesseractReader::Words() {
    std::vector<Word> words;
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (!it) return words;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!text || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) continue;
        words.push_back({text.get(), left, right});
    } while (it->Next(tesseract::RIL_WORD));
    return words;
}

}  // namespace kelvane::cli
