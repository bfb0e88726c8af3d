// Opening the transport stream file of an extractor object.
#pragma once

#include <cstdint>

#include "platform/path_limit.h"

namespace kelvane {

class InputFile;

enum class FileOpened : uint8_t {
    // A separate open for reading has succeeded, whatever the open of file
    // then does (fileSize is -1 when file failed).
    Opened,
    // An empty or null path, or a file that cannot be opened for reading;
    // only storedPath changes.
    Refused,
    // A path longer than the system's file calls take; nothing changes (see
    // PathFitsSystem).
    PathTooLong,
};

// Opens path for the object that owns storedPath, file and fileSize.
FileOpened OpenTransportFile(const wchar_t* path, wchar_t (&storedPath)[kPathCapacity], InputFile& file,
                             int64_t& fileSize);

}  // namespace kelvane
