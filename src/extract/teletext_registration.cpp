#include "extract/teletext_registration.h"

#include <new>

#include "catalog/program_catalog.h"
#include "extract/subtitle_registration.h"

namespace kelvane {

namespace {

// The language of the descriptor entry of the page, else the stream's.
const uint8_t* PageLanguage(const StreamEntry* stream, uint8_t magazine, uint8_t pageNumber) {
    static const uint8_t kNone[3] = {0, 0, 0};
    if (stream == nullptr) return kNone;
    for (const TeletextEntry& entry : stream->teletext) {
        if ((entry.magazineNumber & 7) == magazine && entry.pageNumber == pageNumber) return entry.language;
    }
    return stream->language;
}

SubtitleChannel* ChannelOf(std::vector<SubtitleChannel>& channels, int32_t pid) {
    for (SubtitleChannel& channel : channels) {
        if (channel.pid == pid) return &channel;
    }
    return nullptr;
}

}  // namespace

TeletextAdded AddTeletextPage(std::vector<SubtitleChannel>& channels, const ProgramCatalog& catalog, int32_t pid,
                              uint8_t magazine, uint8_t pageNumber, ChannelBudget& budget,
                              ProgramTimelines* timelines) {
    magazine &= 7;
    SubtitleChannel* channel = ChannelOf(channels, pid);
    if (channel != nullptr && !channel->IsTeletext()) return TeletextAdded::DvbChannel;
    try {
        if (channel == nullptr) {
            SubtitleChannel added;
            added.pid = pid;
            added.budget = &budget;
            added.teletextPages = std::make_unique<TeletextPageList>();
            AttachToProgram(added, catalog, timelines);
            channels.push_back(std::move(added));
            channel = &channels.back();
        }
    } catch (const std::bad_alloc&) {
        return TeletextAdded::NoMemory;
    }
    const CharacterGroup group = GroupOfLanguage(PageLanguage(channel->stream, magazine, pageNumber));
    switch (channel->AddTeletextPage(magazine, pageNumber, group)) {
    case PageAdded::Added: return TeletextAdded::Added;
    case PageAdded::Full: return TeletextAdded::Full;
    case PageAdded::NoMemory: return TeletextAdded::NoMemory;
    }
    return TeletextAdded::Full;
}

}  // namespace kelvane
