// One registered subtitle stream, DVB subtitles or teletext pages: its
// reassembly and decoding state and the time base of its pages. The PES
// assembler with a small buffer, which grows with the stream's PES packets,
// and the decoder (with a DVB stream's page bitmap) come with the stream's
// first packet, out of the object's memory budget, so that a
// registration costs little until then, and nothing at all for a PID that
// never arrives or a PID registered again (only the first channel of a PID
// gets packets).
#pragma once

#include <cstdint>
#include <memory>

#include "dvbsub/subtitle_decoder.h"
#include "extract/channel_budget.h"
#include "extract/pes_assembler.h"
#include "extract/teletext_page_list.h"
#include "teletext/teletext_decoder.h"

namespace kelvane {

struct StreamEntry;
class ProgramTimeline;

// Times of the last PES packet the channel decoded.
struct DecodedTiming {
    bool ptsPresent = false;   // its PES header carried a PTS
    uint64_t pts = 0;          // as transmitted, 33 bits; 0 without one
    int64_t timelineTime = 0;  // 90 kHz on the program's timeline; a PES without PTS keeps the last
};

// 2^33 - 1, the largest 33-bit time stamp: no first time stamp was found.
constexpr int64_t kNoTimeBase = 0x1FFFFFFFF;

// What registering a teletext page on a channel came to.
enum class PageAdded : uint8_t {
    Added,     // or registered before
    Full,      // the channel has kMaxTeletextPages pages
    NoMemory,  // the page's store cannot be had; nothing registered
};

struct SubtitleChannel {
    SubtitleChannel() = default;
    SubtitleChannel(SubtitleChannel&&) noexcept = default;
    SubtitleChannel& operator=(SubtitleChannel&&) = delete;
    // The assembler goes before the decoder and its page bitmap.
    ~SubtitleChannel() { FreeBuffers(); }

    // Gives the channel its assembler and decoder unless it has them, out
    // of budget; false, leaving the channel as it was, when the budget
    // cannot hold them or their memory cannot be had.
    bool AllocateBuffers();
    bool IsTeletext() const { return teletextPages != nullptr; }
    // Registers a teletext page, also on the decoder when there is one
    // (its store out of budget).
    PageAdded AddTeletextPage(uint8_t magazine, uint8_t pageNumber, CharacterGroup group);
    void FreeBuffers();

    ChannelBudget* budget = nullptr;  // of the extractor object; set at registration
    size_t charged = 0;  // taken from budget->whole while the buffers live; the PES buffer's by the assembler
    int32_t pid = 0;
    int32_t tag = 0;                           // stored for the host, never read
    bool greyscale = false;                    // the decoder turns object pixels grey
    std::unique_ptr<PesAssembler> assembler;   // null until the first packet
    std::unique_ptr<SubtitleDecoder> decoder;  // null until the first packet, and on a teletext channel
    // The pages registered on a teletext channel; null on a DVB channel.
    std::unique_ptr<TeletextPageList> teletextPages;
    std::unique_ptr<TeletextDecoder> teletext;  // null until the first packet, and on a DVB channel
    // The teletext page the channel delivered last; null before the first
    // and after a rewind.
    const TeletextPage* teletextPage = nullptr;
    const StreamEntry* stream = nullptr;  // the catalogue's record of pid; null when unknown
    int64_t timeBase = kNoTimeBase;       // 90 kHz time stamp of page time 0
    bool timeBaseFound = false;           // timeBase came from the program or the first page

    // Page clock across the 33-bit wrap of the 90 kHz clock.
    int64_t lastPts = kNoTimeBase;       // PTS of the last timed page
    int64_t unwrappedPts = kNoTimeBase;  // lastPts with every wrap-around added
    int32_t lastPageTime = 0;            // ms, given to pages whose PES carried no PTS

    // The timeline of the program that timeBase comes from; null when the
    // catalogue does not know pid.
    ProgramTimeline* timeline = nullptr;
    DecodedTiming decoded;

    // What reception lost on the stream; nothing before its first packet.
    ReceptionCounters Reception() const { return assembler ? assembler->reception : ReceptionCounters{}; }
};

}  // namespace kelvane
