// Registering subtitle streams for extraction, and starting extraction
// again from the first packet.
#pragma once

#include <cstdint>
#include <vector>

#include "extract/subtitle_channel.h"

namespace kelvane {

class InputFile;
class ProgramCatalog;
struct StreamEntry;
class ProgramTimelines;

// Index of the last program in catalogue order that lists pid; -1 if none.
int32_t LastProgramListing(const ProgramCatalog& catalog, uint16_t pid);

// The earliest first time stamp, modulo 2^33, of the program that lists
// stream's PID last in catalogue order (and of stream itself): the one from
// which the others lie less than 2^32 ticks ahead; without a wrap between
// them, the smallest. kNoTimeBase when there is none; found tells whether
// any first time stamp was taken.
int64_t ProgramTimeBase(const ProgramCatalog& catalog, const StreamEntry* stream, bool& found);

// Finds the catalogue's stream of the channel's PID, takes the time base of
// its program, starts the page clock and, with timelines, takes the
// timeline of that program.
void AttachToProgram(SubtitleChannel& channel, const ProgramCatalog& catalog, ProgramTimelines* timelines);

// Appends a channel for pid (grey output when greyscale is not 0); its
// assembler and decoder come with its first packet, out of budget. With
// timelines, the channel follows the timeline of the program of its time
// base. False, with channels unchanged, when not even the channel's record
// can be had.
bool AddSubtitleStream(std::vector<SubtitleChannel>& channels, const ProgramCatalog& catalog, int32_t pid, int32_t tag,
                       int32_t greyscale, ChannelBudget& budget, ProgramTimelines* timelines = nullptr);

// Sends reading back to dataStart with a good stream state, empties every
// decoder's page and restarts every page clock. Assemblers start afresh, so
// that a PES packet cut off by the end of the file is not completed by, or
// spliced onto, the first packets after the rewind.
void Rewind(InputFile& file, int64_t& readPosition, int32_t dataStart, std::vector<SubtitleChannel>& channels);

// Frees the channels in registration order.
void FreeSubtitleChannels(std::vector<SubtitleChannel>& channels);

}  // namespace kelvane
