#include "tsfile/open_file.h"

#include "platform/input_file.h"

namespace kelvane {

FileOpened OpenTransportFile(const wchar_t* path, wchar_t (&storedPath)[kPathCapacity], InputFile& file,
                             int64_t& fileSize) {
    // A null path is treated like an empty one.
    if (path == nullptr || path[0] == L'\0') {
        return FileOpened::Refused;
    }
    if (!PathFitsSystem(path)) {
        return FileOpened::PathTooLong;
    }
    // PathFitsSystem has found the terminating zero within kPathCapacity.
    int32_t length = 0;
    while (path[length] != L'\0') {
        ++length;
    }
    for (int32_t i = 0; i <= length; ++i) {
        storedPath[i] = path[i];
    }
    if (!InputFile::CanOpenForReading(storedPath)) {
        return FileOpened::Refused;
    }
    file.Open(storedPath);
    file.Seek(0, InputFile::SeekFrom::End);
    fileSize = file.Failed() ? -1 : file.Tell();
    file.Seek(0, InputFile::SeekFrom::Begin);
    return FileOpened::Opened;
}

}  // namespace kelvane
