// The names `kelvane extract` gives the files of one recording, in the
// shape players look for beside a video: STEM.LANG.EXT (rec.fra.srt), with
// .sdh for hard-of-hearing subtitles and the PID, or the teletext page,
// only where two streams of the run would share a name. Every file of the
// run is named here: StreamNames chooses each stream's and teletext page's
// name once, and every writer names its files from it.
#pragma once

#include "writers/page_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::cli {

// What a stream's names are made of.
struct NamedStream {
    uint16_t pid = 0;
    std::string language;      // ISO 639-2 as the stream gives it; "" when none
    bool sdh = false;          // subtitles for the hard of hearing
    std::string teletextPage;  // "888" for a teletext page, "" for a DVB subtitle stream
};

// The recording's name without its folder and its extension: "rec" for
// "/videos/rec.ts".
std::string RecordingStem(const std::string& recording);

// Whether `pattern` is a --name template: text and the fields {stem},
// {lang}, {pid}, {page} and {sdh}, no folder. Returns "" when it is, else
// what is wrong.
std::string NameTemplateError(const std::string& pattern);

// The start of every file name of each stream, in the order given:
// "rec.fra", "rec.fra.sdh", "rec.fra.0x0103", "rec.fra.888". With a
// template (--name) each stream's is the template's fields filled in
// ({sdh} is ".sdh" or nothing, {page} the teletext page or nothing).
// Throws CliError when the template gives two streams one name or a name
// that is no file name.
std::vector<std::string> StreamNames(const std::string& stem, const std::vector<NamedStream>& streams,
                                     const std::string& pattern);

// Names inside the output directory, '/' between folder and file, of a
// stream whose name (WriterStream::name) StreamNames chose.
// rec.fra: the start of every file name of the stream or page.
std::string OutputStem(const WriterStream& stream);
// rec.fra.sup, rec.fra.srt
std::string OutputFileName(const WriterStream& stream, const std::string& extension);
// The folder of a format that writes a folder per stream: rec.fra.bdn.
std::string OutputFolderName(const WriterStream& stream, const std::string& format);
// rec.fra/0001.png: the image of page `number` (from 1), in a folder of the
// stream.
std::string PageImageName(const WriterStream& stream, int number);
// 0001.png
std::string NumberedImageName(int number);
// rec.fra.bdn/rec.fra.xml, with its images (0001.png, ...) beside it.
std::string BdnXmlName(const WriterStream& stream);
// rec.html: the contact sheet of every stream of the recording.
std::string ContactSheetFileName(const WriterContext& context);
// rec.json, rec.csv: the index of every stream of the recording, named
// after the recording whatever --name gives its streams.
std::string IndexFileName(const WriterContext& context, const std::string& extension);

}  // namespace kelvane::cli
