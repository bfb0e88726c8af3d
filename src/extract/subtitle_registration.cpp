#include "extract/subtitle_registration.h"

#include <new>

#include "catalog/program_catalog.h"
#include "extract/page_clock.h"
#include "extract/program_timelines.h"
#include "platform/input_file.h"

namespace kelvane {

int32_t LastProgramListing(const ProgramCatalog& catalog, uint16_t pid) {
    int32_t chosen = -1;
    for (size_t p = 0; p < catalog.Programs().size(); ++p) {
        for (const StreamEntry& entry : catalog.Programs()[p].streams) {
            if (entry.pid == pid) {
                chosen = static_cast<int32_t>(p);
                break;
            }
        }
    }
    return chosen;
}

namespace {

// Calls take(firstPts) for stream and then for each stream of the program
// that lists its PID last, for those with a first time stamp.
template <typename Take>
void ForEachFirstPts(const ProgramCatalog& catalog, const StreamEntry& stream, Take&& take) {
    if (stream.found.firstPtsValid) {
        take(static_cast<int64_t>(stream.found.firstPts & (kPtsPeriod - 1)));
    }
    const int32_t program = LastProgramListing(catalog, stream.pid);
    if (program >= 0) {
        for (const StreamEntry& entry : catalog.Programs()[static_cast<size_t>(program)].streams) {
            if (entry.found.firstPtsValid) {
                take(static_cast<int64_t>(entry.found.firstPts & (kPtsPeriod - 1)));
            }
        }
    }
}

// Ticks from one time stamp forward to another, modulo 2^33.
int64_t TicksAhead(int64_t from, int64_t to) { return (to - from) & (kPtsPeriod - 1); }

}  // namespace

// The earliest stamp modulo 2^33 is the one from which all the others lie
// less than 2^32 ticks ahead: the first stamps of a program lie seconds
// apart, also when the 33-bit clock wraps between them. Stamps so far apart
// that none is earliest in that sense fall back to the signed minimum.
int64_t ProgramTimeBase(const ProgramCatalog& catalog, const StreamEntry* stream, bool& found) {
    found = false;
    if (stream == nullptr) {
        return kNoTimeBase;
    }
    int64_t base = kNoTimeBase;
    ForEachFirstPts(catalog, *stream, [&](int64_t pts) {
        const int64_t behind = TicksAhead(pts, base);
        if (!found || (behind != 0 && behind < kPtsPeriod / 2)) {
            base = pts;
        }
        found = true;
    });
    bool earliest = true;
    ForEachFirstPts(catalog, *stream,
                    [&](int64_t pts) { earliest = earliest && TicksAhead(base, pts) < kPtsPeriod / 2; });
    if (!earliest) {
        ForEachFirstPts(catalog, *stream, [&](int64_t pts) { base = pts < base ? pts : base; });
    }
    return base;
}

void AttachToProgram(SubtitleChannel& channel, const ProgramCatalog& catalog, ProgramTimelines* timelines) {
    channel.stream = catalog.FindStreamByPid(channel.pid);
    channel.timeBase = ProgramTimeBase(catalog, channel.stream, channel.timeBaseFound);
    StartPageClock(channel);
    if (timelines != nullptr && channel.stream != nullptr) {
        channel.timeline = timelines->Of(catalog, LastProgramListing(catalog, channel.stream->pid));
    }
}

bool AddSubtitleStream(std::vector<SubtitleChannel>& channels, const ProgramCatalog& catalog, int32_t pid, int32_t tag,
                       int32_t greyscale, ChannelBudget& budget, ProgramTimelines* timelines) {
    try {
        SubtitleChannel channel;
        channel.budget = &budget;
        channel.pid = pid;
        channel.tag = tag;
        channel.greyscale = greyscale != 0;
        AttachToProgram(channel, catalog, timelines);
        channels.push_back(std::move(channel));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Rewind(InputFile& file, int64_t& readPosition, int32_t dataStart, std::vector<SubtitleChannel>& channels) {
    readPosition = dataStart;
    file.ClearState();
    for (SubtitleChannel& channel : channels) {
        if (channel.assembler != nullptr) {
            if (channel.decoder) channel.decoder->Reset();
            ResetAssembler(*channel.assembler);
        }
        if (channel.teletext) channel.teletext->Reset();
        channel.teletextPage = nullptr;
        StartPageClock(channel);
    }
}

void FreeSubtitleChannels(std::vector<SubtitleChannel>& channels) {
    for (SubtitleChannel& channel : channels) {
        channel.FreeBuffers();
    }
    channels.clear();
}

}  // namespace kelvane
