// Where a selected subtitle stream belongs in the catalogue: its program
// and that program's video.
#pragma once

#include "input/catalogue.h"
#include "writers/page_writer.h"

#include <cstdint>

namespace kelvane::cli {

// The last program in catalogue order that lists pid (the program whose
// clock the library times the stream by); -1 when none does.
int32_t ProgramOfPid(const Catalogue& catalogue, uint16_t pid);

// The size and frame period of the program's first video stream with
// details; zeros when it has none.
VideoFormat ProgramVideo(const Catalogue& catalogue, int32_t program);

}  // namespace kelvane::cli
