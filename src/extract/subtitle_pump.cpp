#include "extract/subtitle_pump.h"

#include "catalog/catalog_records.h"
#include "extract/page_clock.h"
#include "extract/program_timelines.h"
#include "platform/input_file.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

int32_t Progress(const PacketSource& source) {
    // An unknown or empty file size gives no share of it.
    if (source.fileSize <= 0) {
        return 0;
    }
    return static_cast<int32_t>(source.readPosition * 1000 / source.fileSize);
}

SubtitleChannel* FirstChannelOf(std::vector<SubtitleChannel>& channels, int32_t pid) {
    for (SubtitleChannel& channel : channels) {
        if (channel.pid == pid) {
            return &channel;
        }
    }
    return nullptr;
}

// A stream with a subtitling descriptor, or one that no PMT lists whose PES
// carries DVB subtitles (data_identifier 0x20, subtitle_stream_id 0x00).
bool Decodable(const SubtitleChannel& channel) {
    if (channel.stream != nullptr) return !channel.stream->subtitling.empty();
    const PesAssembler& assembler = *channel.assembler;
    return assembler.length >= 2 && assembler.buffer[0] == 0x20 && assembler.buffer[1] == 0x00;
}

// A PID that no PMT lists belongs to no program's timeline: its pages count
// from its own first time stamp, on its page clock.
void TakeOwnClockTime(SubtitleChannel& channel) {
    if (channel.stream == nullptr && channel.timeline == nullptr && channel.decoded.ptsPresent) {
        channel.decoded.timelineTime = channel.unwrappedPts - channel.timeBase;
    }
}

int32_t IndexOf(const std::vector<SubtitleChannel>& channels, const SubtitleChannel& channel) {
    return static_cast<int32_t>(&channel - channels.data());
}

// The times of the channel's completed PES packet; one without PTS keeps
// the timeline time of the one before.
void TakeDecodedTiming(SubtitleChannel& channel) {
    const PesAssembler& assembler = *channel.assembler;
    DecodedTiming& decoded = channel.decoded;
    decoded.ptsPresent = assembler.ptsPresent;
    decoded.pts = assembler.ptsPresent ? assembler.pts & (kPtsPeriod - 1) : 0;
    if (decoded.ptsPresent && channel.timeline != nullptr) {
        decoded.timelineTime = channel.timeline->TimeOf(channel.pid, decoded.pts);
    }
}

// A packet or page of the channel lost for memory: said with its PID.
PumpOutcome RefusedForMemory(const PacketSource& source, const SubtitleChannel& channel, const SubtitleOutputs& out) {
    *out.pid = static_cast<uint32_t>(channel.pid);
    *out.progress = Progress(source);
    return PumpOutcome::MemoryRefused;
}

PumpOutcome DecodeAndDeliver(const PacketSource& source, SubtitleChannel& channel, int32_t index,
                             const SubtitleOutputs& out) {
    PesAssembler& assembler = *channel.assembler;
    SubtitleDecoder& decoder = *channel.decoder;
    // Without a subtitling descriptor every page_id is decoded, as libavcodec
    // does when it is given no page ids.
    const bool everyPage = channel.stream == nullptr;
    decoder.SetEveryPage(everyPage);
    const SubtitlingEntry entry = everyPage ? SubtitlingEntry{} : channel.stream->subtitling.front();
    const DecodeResult result = decoder.DecodePesData(assembler.buffer.get(), assembler.length, assembler.Gaps(),
                                                      entry.compositionPageId, entry.ancillaryPageId, out.pageTimeOut);
    SegmentDrops& dropped = assembler.reception.segments;
    dropped.badLength += decoder.Drops().badLength;
    dropped.unknownType += decoder.Drops().unknownType;
    dropped.cut += decoder.Drops().cut;
    if (decoder.PageUnavailable()) {
        // The page the stream asked for has no bitmap: none is shown in
        // another size.
        ClearCompleted(assembler);
        return RefusedForMemory(source, channel, out);
    }
    *out.pageCleared = decoder.PageCleared();
    *out.bitmap = decoder.Pixels();
    *out.width = decoder.BitmapWidth();
    *out.height = decoder.BitmapHeight();
    TakeDecodedTiming(channel);
    if (result != DecodeResult::NotSubtitleData) {
        *out.timeMs = TakePageTime(channel);
        TakeOwnClockTime(channel);
    }
    *out.pid = static_cast<uint32_t>(channel.pid);
    *out.progress = Progress(source);
    if (out.channel != nullptr) *out.channel = index;
    ClearCompleted(assembler);
    return static_cast<PumpOutcome>(result);
}

// A teletext page on the channel's timeline, with the time of its header:
// delivered as the end of a display set, no bitmap, cleared when it shows
// no text.
void DeliverTeletextPage(const PacketSource& source, SubtitleChannel& channel, int32_t index, const TeletextPage& page,
                         const SubtitleOutputs& out) {
    channel.teletextPage = &page;
    DecodedTiming& decoded = channel.decoded;
    decoded.ptsPresent = page.hasPts;
    decoded.pts = page.hasPts ? static_cast<uint64_t>(page.pts & (kPtsPeriod - 1)) : 0;
    if (decoded.ptsPresent && channel.timeline != nullptr) {
        decoded.timelineTime = channel.timeline->TimeOf(channel.pid, decoded.pts);
    }
    *out.timeMs = TakePageTimeAt(channel, page.hasPts, page.pts);
    TakeOwnClockTime(channel);
    *out.pageTimeOut = 0;
    *out.pageCleared = page.rowCount == 0 ? 1 : 0;
    *out.bitmap = nullptr;
    *out.width = 0;
    *out.height = 0;
    *out.pid = static_cast<uint32_t>(channel.pid);
    *out.progress = Progress(source);
    if (out.channel != nullptr) *out.channel = index;
}

// Delivers the first teletext page that waits on any channel; false when
// none does. One PES packet may end several pages, one a call goes out.
bool DeliverWaitingTeletext(const PacketSource& source, std::vector<SubtitleChannel>& channels,
                            const SubtitleOutputs& out) {
    for (SubtitleChannel& channel : channels) {
        if (!channel.teletext) continue;
        if (const TeletextPage* page = channel.teletext->TakeCompletedPage()) {
            DeliverTeletextPage(source, channel, IndexOf(channels, channel), *page, out);
            return true;
        }
    }
    return false;
}

// Of a PES packet that lost data, the data units before the first place
// where data is missing are decoded.
void DecodeTeletext(SubtitleChannel& channel) {
    PesAssembler& assembler = *channel.assembler;
    const int32_t length = assembler.gapCount > 0 ? assembler.gaps[0] : assembler.length;
    channel.teletext->DecodePesData(assembler.buffer.get(), length, assembler.ptsPresent, assembler.pts);
    ClearCompleted(assembler);
}

// At the end of the file the packets of a PES packet that the file cuts
// short are decoded as they came, as a receiver shows them, and every page
// in transmission ends.
PumpOutcome FinishTeletext(const PacketSource& source, std::vector<SubtitleChannel>& channels,
                           const SubtitleOutputs& out) {
    for (SubtitleChannel& channel : channels) {
        if (!channel.teletext) continue;
        if (channel.assembler != nullptr && TakeUnfinished(*channel.assembler)) DecodeTeletext(channel);
        channel.teletext->FinishPages();
    }
    return DeliverWaitingTeletext(source, channels, out) ? PumpOutcome::EndOfDisplaySet : PumpOutcome::EndOfFile;
}

// The channel's completed PES packet: a DVB subtitle PES packet is decoded
// and ends the call (true, with its outcome), a teletext one ends it when it
// ended a page; one that cannot be decoded is cleared so that it cannot grow
// into the next one.
bool TakeCompleted(const PacketSource& source, std::vector<SubtitleChannel>& channels, SubtitleChannel& channel,
                   const SubtitleOutputs& out, PumpOutcome& outcome) {
    if (channel.teletext) {
        DecodeTeletext(channel);
        outcome = PumpOutcome::EndOfDisplaySet;
        return DeliverWaitingTeletext(source, channels, out);
    }
    if (Decodable(channel)) {
        outcome = DecodeAndDeliver(source, channel, IndexOf(channels, channel), out);
        return true;
    }
    ClearCompleted(*channel.assembler);
    return false;
}

// A PES packet held over whole behind the one a channel completed last, at
// the start of a call, before any packet is read.
bool TakeCarriedPes(const PacketSource& source, std::vector<SubtitleChannel>& channels, const SubtitleOutputs& out,
                    PumpOutcome& outcome) {
    for (SubtitleChannel& channel : channels) {
        if (channel.assembler == nullptr || !TakeCarriedComplete(*channel.assembler)) continue;
        if (TakeCompleted(source, channels, channel, out, outcome)) return true;
    }
    return false;
}

// At the end of the file a DVB subtitle PES packet that announced no length
// ends, as the stream does, and is decoded.
bool TakeUnboundedAtEnd(const PacketSource& source, std::vector<SubtitleChannel>& channels, const SubtitleOutputs& out,
                        PumpOutcome& outcome) {
    for (SubtitleChannel& channel : channels) {
        if (channel.teletext || channel.assembler == nullptr || !TakeUnbounded(*channel.assembler)) continue;
        if (TakeCompleted(source, channels, channel, out, outcome)) return true;
    }
    return false;
}

// Reads the 188 bytes of the packet at readPosition and moves readPosition
// past the whole packet. The packetExtra bytes are skipped, not read: the
// last packet of a file of 4-byte-prefixed packets has no prefix after it,
// and is still delivered. The packet is read in place in the stream's buffer
// when it is buffered, else into spare; null when it could not be read.
const uint8_t* ReadPacket(const PacketSource& source, uint8_t* spare) {
    const uint8_t* packet = source.file.SeekAndView(source.readPosition, spare, kTransportPacketSize);
    source.readPosition += kTransportPacketSize + source.packetExtra;
    return source.file.Good() ? packet : nullptr;
}

}  // namespace

PumpOutcome GetNextSubtitle(const PacketSource& source, std::vector<SubtitleChannel>& channels,
                            const SubtitleOutputs& outputs, uint32_t startTick, TickSource ticks) {
    if (!outputs.AllGiven()) {
        return PumpOutcome::OutputMissing;
    }
    uint8_t spare[kTransportPacketSize];
    if (DeliverWaitingTeletext(source, channels, outputs)) {
        return PumpOutcome::EndOfDisplaySet;
    }
    PumpOutcome outcome = PumpOutcome::EndOfFile;
    if (TakeCarriedPes(source, channels, outputs, outcome)) return outcome;
    uint32_t packetsRead = 0;
    for (;;) {
        const uint8_t* packet = ReadPacket(source, spare);
        if (packet == nullptr) {
            if (TakeUnboundedAtEnd(source, channels, outputs, outcome)) return outcome;
            return FinishTeletext(source, channels, outputs);
        }
        const int32_t pid = PacketPid(packet);
        if (source.timelines != nullptr) source.timelines->TakePacket(packet, pid);
        SubtitleChannel* channel = FirstChannelOf(channels, pid);
        // Buffers that cannot be had end the call; the next packet of the
        // PID tries again.
        if (channel != nullptr && !channel->AllocateBuffers()) {
            return RefusedForMemory(source, *channel, outputs);
        }
        if (channel != nullptr) ++channel->assembler->reception.packets;
        if (channel != nullptr && AssemblePacket(*channel->assembler, packet)) {
            if (TakeCompleted(source, channels, *channel, outputs, outcome)) return outcome;
            // The next PES packet's first packet, held over, may be whole.
            if (TakeCarriedComplete(*channel->assembler) && TakeCompleted(source, channels, *channel, outputs, outcome))
                return outcome;
        }
        // The clock is read every kPacketsPerClockRead packets: a page ends
        // the call anyway, and the packets between two reads take far less
        // than a millisecond.
        if (++packetsRead % kPacketsPerClockRead == 0 &&
            static_cast<uint32_t>(ticks() - startTick) > kSubtitleTimeBudgetMs) {
            *outputs.progress = Progress(source);
            return PumpOutcome::TimeBudgetSpent;
        }
    }
}

}  // namespace kelvane
