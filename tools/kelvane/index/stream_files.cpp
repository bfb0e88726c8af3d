/*
 * Derives the output names of one stream from its formats and page count, with the naming helpers
 * of the writers, and hands them one by one to the caller's function.
 */
#include "index/stream_files.h"

#include "writers/output_names.h"

#include <algorithm>

namespace kelvane::cli {

void ForEachStreamFile(const WriterStream& stream, const std::vector<std::string>& formats, int64_t pages,
                       const std::function<void(const std::string&)>& file) {
    if (pages == 0) return;  // a stream without pages or cues gets no file
    for (size_t f = 0; f < formats.size(); ++f) {
        const std::string& format = formats[f];
        // Searches only the formats before this one: of srt, png, srt the third finds the first
        // and is skipped, so no name is reported twice.
        if (std::find(formats.begin(), formats.begin() + static_cast<std::ptrdiff_t>(f), format) !=
            formats.begin() + static_cast<std::ptrdiff_t>(f))
            continue;  // a format asked twice is written once
        const bool text = format == "srt" || format == "vtt";
        if (stream.teletext && !text) continue;  // images hold no teletext
        if (format == "png") {
            for (int64_t n = 1; n <= pages; ++n) file(PageImageName(stream, static_cast<int>(n)));
        } else if (format == "bdn") {
            file(BdnXmlName(stream));
            // The images are listed with their folder, since names are relative to the output
            // directory.
            const std::string folder = OutputFolderName(stream, "bdn") + "/";
            for (int64_t n = 1; n <= pages; ++n) file(folder + NumberedImageName(static_cast<int>(n)));
        } else {
            file(OutputFileName(stream, format));
        }
    }
}

}  // namespace kelvane::cli
