#include "ts/section_filter.h"

#include "ts/crc32_mpeg.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr uint8_t kStuffing = 0xFF;

// Fuzz builds only: a section with a bad CRC_32 whose last byte is even is
// still handed on (and counted), so that mutated sections keep reaching the
// table parsers while the drop path stays in reach too.
#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
bool KeptDespiteBadCrc(const uint8_t* section, int32_t length) { return (section[length - 1] & 1u) == 0; }
#else
bool KeptDespiteBadCrc(const uint8_t*, int32_t) { return false; }
#endif

}  // namespace

void SectionFilter::Break() {
    assembling_ = false;
    lastContinuity_ = -1;
}

// Appends up to count bytes of the packet from position to the open
// section, no further than its end; returns the bytes taken. A section
// longer than the buffer is dropped once its section_length is known.
int32_t SectionFilter::Take(ByteReader packet, int32_t position, int32_t count) {
    int32_t taken = 0;
    while (assembling_ && taken < count) {
        const int32_t need = total_ == 0 ? 3 - filled_ : total_ - filled_;
        if (need == 0) break;
        const int32_t want = need < count - taken ? need : count - taken;
        const int32_t copied = packet.CopyTo(buffer_ + filled_, position + taken, want);
        filled_ += copied;
        taken += copied;
        if (copied < want) break;
        if (total_ == 0 && filled_ == 3) {
            total_ = (((buffer_[1] & 0x0F) << 8) | buffer_[2]) + 3;
            if (total_ > kCapacity) assembling_ = false;
        }
    }
    return taken;
}

void SectionFilter::Finish(SectionSink& sink) {
    assembling_ = false;
    SectionView section;
    // A short-form section has no CRC_32 and is none of the tables read here.
    if (!ReadSectionView(buffer_, total_, section)) return;
    if (Crc32Mpeg(buffer_, total_) != 0) {
        ++sectionsBadCrc_;
        if (!KeptDespiteBadCrc(buffer_, total_)) return;
    }
    // A table sent ahead of its use (current_next_indicator 0) is not yet valid.
    if (!section.currentNext) return;
    sink.OnSection(section);
}

// Sections that start at position and follow each other up to the packet's
// end or to stuffing; the last may go on in the next packet.
void SectionFilter::StartSections(ByteReader packet, int32_t position, SectionSink& sink) {
    while (position < kTransportPacketSize && packet.U8(position) != kStuffing) {
        assembling_ = true;
        filled_ = 0;
        total_ = 0;
        position += Take(packet, position, kTransportPacketSize - position);
        if (!Whole()) return;
        Finish(sink);
    }
}

void SectionFilter::Feed(const uint8_t* packet, SectionSink& sink) {
    const TransportPayload payload = ReadTransportPayload(packet);
    // Only packets with a payload advance continuity_counter (2.4.3.3).
    if (!payload.present) return;
    const int continuity = ContinuityCounter(packet);
    if (lastContinuity_ >= 0) {
        // A duplicate packet repeats the one before it.
        if (continuity == lastContinuity_) return;
        // Packets were lost: the open section misses bytes.
        if (continuity != ((lastContinuity_ + 1) & 0x0F)) assembling_ = false;
    }
    lastContinuity_ = continuity;
    if (payload.start >= kTransportPacketSize) return;

    ByteReader bytes(packet, kTransportPacketSize);
    int32_t position = payload.start;
    if (!payload.unitStart) {
        if (!assembling_) return;
        position += Take(bytes, position, kTransportPacketSize - position);
        if (!Whole()) return;
        Finish(sink);
        StartSections(bytes, position, sink);
        return;
    }
    const int32_t pointerField = bytes.U8(position);
    position += 1;
    if (assembling_) {
        // The bytes before the next section end the open one; a section
        // still short after them is dropped.
        const int32_t room = kTransportPacketSize - position;
        Take(bytes, position, pointerField < room ? pointerField : room);
        if (Whole()) Finish(sink);
        assembling_ = false;
    }
    StartSections(bytes, position + pointerField, sink);
}

}  // namespace kelvane
