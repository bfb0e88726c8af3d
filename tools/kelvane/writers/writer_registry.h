// The output formats of `kelvane extract --format`: a new format is a
// writer in its own file and one line in the table of writer_registry.cpp.
#pragma once

#include "writers/page_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

struct WriterFormat {
    const char* name;         // as given to --format
    const char* description;  // for --help
    std::unique_ptr<PageWriter> (*make)(const WriterContext& context);
};

const std::vector<WriterFormat>& WriterFormats();

// The format of that name; throws CliError naming the known ones.
const WriterFormat& FindWriterFormat(const std::string& name);

// "png, sup, bdn"
std::string WriterFormatNames();

// The writers of these formats, each format once, in the order given.
std::vector<std::unique_ptr<PageWriter>> MakeWriters(const std::vector<std::string>& formats,
                                                     const WriterContext& context);

}  // namespace kelvane::cli
