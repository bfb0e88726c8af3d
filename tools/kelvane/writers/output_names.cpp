#include "writers/output_names.h"

#include "output/output_directory.h"

namespace kelvane::cli {

std::string OutputStem(const WriterStream& stream) {
    if (!stream.teletext) return PidFileStem(stream.pid);
    return PidFileStem(stream.pid) + "_page_" + TeletextPageText(stream.teletextPage);
}

std::string OutputFileName(const WriterStream& stream, const std::string& extension) {
    return OutputStem(stream) + "." + extension;
}

}  // namespace kelvane::cli
