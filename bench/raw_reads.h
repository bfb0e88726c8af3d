// Sequential reads of a whole file, the speed against which extraction is
// measured.
#pragma once

#include <cstdint>
#include <string>

namespace kelvane::bench {

// Seconds to read the file packet by packet through the library's buffered
// InputFile, as the subtitle pump does (SeekAndRead of each packet's 188
// bytes). Negative when the file cannot be opened.
double TimeInputFileRead(const std::string& path, int32_t packetSize);

// Seconds to read the file with plain read() calls into a 1 MiB buffer.
double TimePlainRead(const std::string& path);

}  // namespace kelvane::bench
