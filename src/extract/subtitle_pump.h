// The subtitle pump: reads the file packet by packet until a PES packet of a
// registered subtitle stream is complete and decoded.
#pragma once

#include <cstdint>
#include <vector>

#include "extract/subtitle_channel.h"
#include "kelvane/kelvane_types.h"
#include "platform/tick_count.h"

namespace kelvane {

class InputFile;
class ProgramTimelines;

// Milliseconds a call may read without decoding a PES packet.
constexpr uint32_t kSubtitleTimeBudgetMs = 3000;
// Packets read between two looks at the tick counter.
constexpr uint32_t kPacketsPerClockRead = 64;

using TickSource = uint32_t (*)();

// Where the packets come from; readPosition moves on with every packet read.
struct PacketSource {
    InputFile& file;
    int64_t& readPosition;
    int32_t packetExtra;  // bytes per packet beyond 188: 0, 4, 16 or 20
    int64_t fileSize;     // 0 or -1 when unknown
    // Timelines that read every packet of their programs; may be null.
    ProgramTimelines* timelines = nullptr;
};

// The host's out-arguments, written as the result requires.
struct SubtitleOutputs {
    uint32_t* pid;
    int32_t* timeMs;
    uint8_t* pageTimeOut;
    uint32_t* pageCleared;
    uint32_t** bitmap;
    int32_t* width;
    int32_t* height;
    int32_t* progress;
    // Registration index of the channel that decoded a PES packet; may be null.
    int32_t* channel = nullptr;

    bool AllGiven() const {
        return pid != nullptr && timeMs != nullptr && pageTimeOut != nullptr && pageCleared != nullptr &&
               bitmap != nullptr && width != nullptr && height != nullptr && progress != nullptr;
    }
};

// What one call came to. The first three are the decoder's results.
enum class PumpOutcome : uint8_t {
    EndOfDisplaySet = 0,    // the page is complete
    NoEndOfDisplaySet = 1,  // segments were applied, the display set goes on
    NotSubtitleData = 2,    // the PES packet held no subtitling data
    TimeBudgetSpent,        // more than 3000 ms without a decoded PES packet
    EndOfFile,              // a packet could not be read in full
    MemoryRefused,          // a packet or page of the written PID was lost for memory
    OutputMissing,          // an out-argument was null; nothing was read
};

// Reads packets from source.readPosition and feeds those of the first
// channel with their PID to its assembler, until a PES packet is decoded,
// the time budget since startTick is spent or the file ends. A PES packet
// held over whole behind the one a channel completed last is taken before
// any packet is read; at the end of the file a DVB subtitle PES packet that
// announced no length ends there. Every outcome
// that concerns a stream (a decoded PES packet, a teletext page, a packet
// or page refused for memory) writes the PID and the progress; the budget
// writes the progress. MemoryRefused: the channel's buffers could not be had
// at its packet (the next packet of the PID tries again), or the page the
// stream asked for has no bitmap of its size. OutputMissing before anything
// is read or changed. Throws nothing.
PumpOutcome GetNextSubtitle(const PacketSource& source, std::vector<SubtitleChannel>& channels,
                            const SubtitleOutputs& outputs, uint32_t startTick, TickSource ticks = GetTickCountMs);

}  // namespace kelvane
