// The last stretch of a transport stream file, read once after the scan for
// the clock of the recording's end.
#pragma once

#include <cstdint>

namespace kelvane {

class InputFile;
class RecordingSpan;

// Reads up to capacity bytes that end with the file's last packet (packets
// of packetSize bytes from dataStart, the last one taken when its 188 bytes
// are there), none before scannedEnd, into
// buffer, and notes the clock of every packet found there in span. Packets
// are found by their sync byte, also where the file lost bytes inside the
// stretch. Changes the position and, at most, the state of file.
void NoteFileTail(InputFile& file, int64_t dataStart, int32_t packetSize, int64_t scannedEnd, uint8_t* buffer,
                  int32_t capacity, RecordingSpan& span);

}  // namespace kelvane
