#include "extract/subtitle_registration.h"

#include <new>

#include "catalog/program_catalog.h"
#include "extract/page_clock.h"
#include "platform/input_file.h"

namespace kelvane {

namespace {

// The last program in catalogue order with a stream of pid.
const ProgramEntry* LastProgramListing(const ProgramCatalog& catalog, uint16_t pid) {
    const ProgramEntry* chosen = nullptr;
    for (const ProgramEntry& program : catalog.programs) {
        for (const StreamEntry& entry : program.streams) {
            if (entry.pid == pid) {
                chosen = &program;
                break;
            }
        }
    }
    return chosen;
}

void TakeEarlier(const StreamEntry& entry, int64_t& base, bool& found) {
    if (entry.firstPtsValid && static_cast<int64_t>(entry.firstPts) < base) {
        base = static_cast<int64_t>(entry.firstPts);
    }
    found = found || entry.firstPtsValid;
}

}  // namespace

int64_t ProgramTimeBase(const ProgramCatalog& catalog, const StreamEntry* stream, bool& found) {
    int64_t base = kNoTimeBase;
    found = false;
    if (stream == nullptr) {
        return base;
    }
    TakeEarlier(*stream, base, found);
    if (const ProgramEntry* program = LastProgramListing(catalog, stream->pid)) {
        for (const StreamEntry& entry : program->streams) {
            TakeEarlier(entry, base, found);
        }
    }
    return base;
}

HRESULT AddSubtitleStream(std::vector<SubtitleChannel>& channels, ProgramCatalog& catalog,
                          int32_t pid, int32_t tag, int32_t greyscale) {
    try {
        SubtitleChannel channel;
        channel.pid = pid;
        channel.tag = tag;
        channel.assembler = std::make_unique<PesAssembler>();
        channel.decoder = std::make_unique<SubtitleDecoder>();
        channel.decoder->greyscaleOutput = greyscale != 0 ? 1 : 0;
        channel.stream = catalog.FindStreamByPid(pid);
        channel.timeBase = ProgramTimeBase(catalog, channel.stream, channel.timeBaseFound);
        StartPageClock(channel);
        channels.push_back(std::move(channel));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT Rewind(InputFile& file, int64_t& readPosition, int32_t dataStart,
               std::vector<SubtitleChannel>& channels) {
    readPosition = dataStart;
    file.ClearState();
    for (SubtitleChannel& channel : channels) {
        channel.decoder->Reset();
        ResetAssembler(*channel.assembler);
        StartPageClock(channel);
    }
    return S_OK;
}

void FreeSubtitleChannels(std::vector<SubtitleChannel>& channels) {
    for (SubtitleChannel& channel : channels) {
        channel.assembler.reset();
        channel.decoder.reset();
    }
    channels.clear();
}

}  // namespace kelvane
