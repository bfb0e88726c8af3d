#include "writers/output_names.h"

#include "text/hex_text.h"

#include <cstdio>

namespace kelvane::cli {

std::string OutputStem(const WriterStream& stream) {
    const std::string pid = "pid_" + HexText(stream.pid, 4);
    return stream.teletext ? pid + "_page_" + TeletextPageText(stream.teletextPage) : pid;
}

std::string OutputFileName(const WriterStream& stream, const std::string& extension) {
    return OutputStem(stream) + "." + extension;
}

std::string OutputFolderName(const WriterStream& stream, const std::string& format) {
    return OutputStem(stream) + "_" + format;
}

std::string PageImageName(const WriterStream& stream, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "_%04d.png", number);
    return OutputStem(stream) + text;
}

}  // namespace kelvane::cli
