#include "writers/writer_registry.h"

#include "cli_error.h"
#include "writers/format_writers.h"

#include <algorithm>

namespace kelvane::cli {

const std::vector<WriterFormat>& WriterFormats() {
    static const std::vector<WriterFormat> formats = {
        {"png", "one PNG per page, cropped to what it shows", MakePngWriter},
        {"sup", "one HDMV PGS .sup file per stream, for MKV and MP4 muxers", MakeSupWriter},
        {"bdn", "BDN XML with one PNG per event, for disc authoring tools", MakeBdnWriter},
        {"srt", "the pages' text read by OCR (Tesseract), a SubRip file per stream", MakeSrtWriter},
        {"vtt", "the pages' text read by OCR (Tesseract), a WebVTT file per stream", MakeVttWriter},
    };
    return formats;
}

const WriterFormat& FindWriterFormat(const std::string& name) {
    for (const WriterFormat& format : WriterFormats()) {
        if (name == format.name) return format;
    }
    throw CliError("unknown format '" + name + "' (known: " + WriterFormatNames() + ")");
}

std::string WriterFormatNames() {
    std::string names;
    for (const WriterFormat& format : WriterFormats()) names += (names.empty() ? "" : ", ") + std::string(format.name);
    return names;
}

std::vector<std::unique_ptr<PageWriter>> MakeWriters(const std::vector<std::string>& formats,
                                                     const WriterContext& context) {
    std::vector<std::unique_ptr<PageWriter>> writers;
    std::vector<std::string> made;
    for (const std::string& name : formats) {
        const WriterFormat& format = FindWriterFormat(name);
        if (std::find(made.begin(), made.end(), name) != made.end()) continue;
        made.push_back(name);
        writers.push_back(format.make(context));
    }
    return writers;
}

}  // namespace kelvane::cli
