#include "writers/teletext_files.h"

#include "index/teletext_outputs.h"
#include "output/output_directory.h"
#include "output/output_file.h"

namespace kelvane::cli {

namespace {

const char* const kFormats[] = {"srt", "vtt"};
constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

}  // namespace

std::vector<std::string> TeletextOutputNames(const std::vector<SelectedTeletextPage>& pages) {
    std::vector<std::string> names;
    for (const SelectedTeletextPage& page : pages) {
        const std::string stem = TeletextFileStem(page);
        for (const char* extension : {"srt", "vtt", "json", "csv"}) names.push_back(stem + "." + extension);
    }
    return names;
}

TeletextCueFiles::TeletextCueFiles(const std::string& directory, bool overwrite,
                                   const std::vector<SelectedTeletextPage>& pages) {
    for (const SelectedTeletextPage& page : pages) {
        const std::string stem = TeletextFileStem(page);
        for (const char* format : kFormats)
            files_.push_back(std::make_unique<CueFile>(OutputPath(directory, stem + "." + format), overwrite, format));
    }
}

void TeletextCueFiles::Add(size_t page, const TextCue& cue) {
    for (size_t f = 0; f < kFormatCount; ++f) files_[page * kFormatCount + f]->Add(cue);
}

void TeletextCueFiles::Close() {
    for (const std::unique_ptr<CueFile>& file : files_) file->Close();
}

void WriteTeletextIndexFiles(const std::string& directory, bool overwrite, const TeletextExtraction& extraction) {
    for (size_t i = 0; i < extraction.Pages().size(); ++i) {
        const SelectedTeletextPage& page = extraction.Pages()[i];
        const TeletextCues& cues = extraction.Cues()[i];
        const std::string stem = TeletextFileStem(page);
        std::string json = TeletextIndexJson(page, cues).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        WriteTextFile(OutputPath(directory, stem + ".json"), json + "\n", overwrite);
        WriteTextFile(OutputPath(directory, stem + ".csv"), TeletextIndexCsv(cues), overwrite);
    }
}

}  // namespace kelvane::cli
