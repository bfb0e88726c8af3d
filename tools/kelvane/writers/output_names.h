// The names `kelvane extract` gives the files of a stream or a teletext
// page: every writer names its files through these.
#pragma once

#include "writers/page_writer.h"

#include <string>

namespace kelvane::cli {

// pid_0x01E3 for a DVB subtitle stream, pid_0x0101_page_888 for a teletext
// page (the PID spelt as messages spell it): the start of every file name
// of the stream or page.
std::string OutputStem(const WriterStream& stream);

// The stem with an extension: pid_0x01E3.sup, pid_0x0101_page_888.srt.
std::string OutputFileName(const WriterStream& stream, const std::string& extension);

// The folder of a format that writes a folder per stream: pid_0x01E3_bdn.
std::string OutputFolderName(const WriterStream& stream, const std::string& format);

// The image of page `number` (from 1) of a stream: pid_0x01E3_0001.png.
std::string PageImageName(const WriterStream& stream, int number);

}  // namespace kelvane::cli
