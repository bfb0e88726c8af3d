// Registering teletext subtitle pages for extraction: one channel per PID
// serves all the pages registered on it.
#pragma once

#include <cstdint>
#include <vector>

#include "extract/subtitle_channel.h"

namespace kelvane {

class ProgramCatalog;
class ProgramTimelines;

// What registering a teletext page came to.
enum class TeletextAdded : uint8_t {
    Added,       // or registered before
    DvbChannel,  // pid is a DVB subtitle channel's; nothing registered
    Full,        // the channel has kMaxTeletextPages pages
    NoMemory,    // the channel or the page's store cannot be had; channels unchanged
};

// Registers page pageNumber of magazine (0 to 7, 0 meaning 8) on pid's
// teletext channel, appending one (with its program's time base and
// timeline; its assembler and decoder come with the first packet, out of
// budget) when pid has none. The characters follow the page's language in
// the catalogue.
TeletextAdded AddTeletextPage(std::vector<SubtitleChannel>& channels, const ProgramCatalog& catalog, int32_t pid,
                              uint8_t magazine, uint8_t pageNumber, ChannelBudget& budget, ProgramTimelines* timelines);

}  // namespace kelvane
