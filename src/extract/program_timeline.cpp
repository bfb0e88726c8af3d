#include "extract/program_timeline.h"

#include "catalog/catalog_records.h"
#include "extract/page_clock.h"
#include "ts/pes_header.h"
#include "ts/program_clock_reference.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr int32_t kPidCount = 0x2000;

bool IsClockType(const StreamEntry& stream) {
    switch (stream.streamType) {
    case KELVANE_STREAM_TYPE_MPEG1_VIDEO:
    case KELVANE_STREAM_TYPE_MPEG2_VIDEO:
    case KELVANE_STREAM_TYPE_MPEG4_VISUAL:
    case KELVANE_STREAM_TYPE_H264_VIDEO:
    case KELVANE_STREAM_TYPE_H265_VIDEO:
    case KELVANE_STREAM_TYPE_AVS_VIDEO:
    case KELVANE_STREAM_TYPE_VC1_VIDEO:
    case KELVANE_STREAM_TYPE_MPEG1_AUDIO:
    case KELVANE_STREAM_TYPE_MPEG2_AUDIO:
    case KELVANE_STREAM_TYPE_ADTS_AUDIO:
    case KELVANE_STREAM_TYPE_LATM_AUDIO:
    case KELVANE_STREAM_TYPE_MPEG4_AUDIO:
    case KELVANE_STREAM_TYPE_AC3_AUDIO:
    case KELVANE_STREAM_TYPE_EAC3_AUDIO: return true;
    default: return stream.impliedStreamType != 0;  // AC-3 or E-AC-3 named by a descriptor
    }
}

// Stream types that carry sections, not PES packets: they never give a PTS.
bool CarriesSections(const StreamEntry& stream) {
    switch (stream.streamType) {
    case KELVANE_STREAM_TYPE_PRIVATE_SECTIONS:
    case KELVANE_STREAM_TYPE_DSMCC_A:
    case KELVANE_STREAM_TYPE_DSMCC_B:
    case KELVANE_STREAM_TYPE_DSMCC_C:
    case KELVANE_STREAM_TYPE_DSMCC_D:
    case KELVANE_STREAM_TYPE_SCTE35: return true;
    default: return false;
    }
}

// The catalogue's video frame period (units of 200 ns) in 90 kHz ticks; 0
// when it is not known or not a frame period.
int64_t FramePeriodTicks(const StreamEntry& stream) {
    const uint64_t num = stream.found.video.framePeriodNum;
    const uint64_t den = stream.found.video.framePeriodDen;
    if (num == 0 || den == 0 || num > (uint64_t{1} << 40) || den > (uint64_t{1} << 40)) return 0;
    const uint64_t ticks = num * 9 / (den * 500);
    return ticks > 0 && ticks <= static_cast<uint64_t>(kSpliceBackward) ? static_cast<int64_t>(ticks) : 0;
}

// A step between two 33-bit time stamps, taken into -2^32 to 2^32 - 1.
int64_t StampStep(uint64_t from, uint64_t to) {
    int64_t step = (static_cast<int64_t>(to) - static_cast<int64_t>(from)) & (kPtsPeriod - 1);
    if (step >= kPtsPeriod / 2) step -= kPtsPeriod;
    return step;
}

int64_t Period(const TimelineStream& stream) {
    if (stream.period != 0) return stream.period;
    return stream.knownPeriod != 0 ? stream.knownPeriod : kDefaultPeriod;
}

// A stream back to the state before the file's first packet, with what the
// catalogue told of it.
void Forget(TimelineStream& stream) {
    TimelineStream fresh;
    fresh.clock = stream.clock;
    fresh.sections = stream.sections;
    fresh.knownPeriod = stream.knownPeriod;
    stream = fresh;
}

}  // namespace

ProgramTimeline::ProgramTimeline(const ProgramEntry& program, int32_t programIndex)
    : programIndex_(programIndex),
      pcrPid_(program.streams.empty() ? kPidCount : program.streams.front().pcrPid),
      slotOf_(kPidCount, 0),
      streams_(program.streams.size()) {
    pcr_.clock = true;
    for (size_t i = 0; i < program.streams.size() && i < kPcrOnly - 1; ++i) {
        const StreamEntry& entry = program.streams[i];
        streams_[i].clock = IsClockType(entry);
        streams_[i].sections = CarriesSections(entry);
        streams_[i].knownPeriod = FramePeriodTicks(entry);
        uint16_t& slot = slotOf_[entry.pid & 0x1FFF];
        if (slot == 0 || slot == kPcrOnly) slot = static_cast<uint16_t>(i + 1);
    }
    // PID 0x1FFF as PCR_PID: the program has no PCR.
    if (pcrPid_ < kPidCount - 1 && slotOf_[pcrPid_] == 0) slotOf_[pcrPid_] = kPcrOnly;
}

int64_t ProgramTimeline::Map(uint64_t pts) const { return anchorTime_ + StampStep(anchorPts_, pts); }

void ProgramTimeline::TakePacket(const uint8_t* packet, int32_t pid) {
    pid &= 0x1FFF;
    if (pid == pcrPid_) {
        if (DiscontinuityIndicator(packet)) {
            for (TimelineStream& stream : streams_) stream.discontinuity = true;
            pcr_.discontinuity = true;
        }
        uint64_t pcr = 0;
        if (ReadPcrBase(packet, pcr)) TakeClock(pcr_, pcr);
    }
    const uint16_t slot = slotOf_[pid];
    if (slot == 0 || slot == kPcrOnly) return;
    const TransportPayload payload = ReadTransportPayload(packet);
    if (!payload.present || !payload.unitStart) return;
    const PesStart pes = ReadPesStart(packet, payload.start);
    if (pes.kind != PesHeaderKind::Accepted || !pes.ptsPresent) return;
    TimelineStream& stream = streams_[slot - 1];
    if (pes.streamId >= 0xC0 && pes.streamId <= 0xEF) stream.clock = true;
    if (stream.clock) {
        TakeClock(stream, pes.pts);
    } else {
        TakeFollower(stream, pes.pts);
    }
}

void ProgramTimeline::Anchor(uint64_t pts) {
    anchored_ = true;
    anchorPts_ = pts;
    anchorTime_ = 0;
    if (!settled_) firstAnchorPts_ = pts;
}

void ProgramTimeline::Record(TimelineStream& stream, uint64_t pts, int64_t time) {
    stream.discontinuity = false;
    if (!stream.seen || time > stream.latest) stream.latest = time;
    stream.seen = true;
    stream.last = time;
    stream.lastPts = pts;
    stream.recentPts[1] = stream.recentPts[0];
    stream.recentTime[1] = stream.recentTime[0];
    stream.recentPts[0] = pts;
    stream.recentTime[0] = time;
    if (stream.recentCount < 2) ++stream.recentCount;
}

void ProgramTimeline::Cover(int64_t time) {
    if (!covered_ || time < earliest_) earliest_ = time;
    if (!covered_ || time > latest_) latest_ = time;
    covered_ = true;
}

// The video, the audio and the PCR move the mapping; their jumps are splices.
void ProgramTimeline::TakeClock(TimelineStream& stream, uint64_t pts) {
    if (!anchored_) {
        Anchor(pts);
        if (!settled_) firstAnchorIsClock_ = true;
    }
    int64_t time = Map(pts);
    if (stream.seen) {
        const int64_t ahead = time - stream.latest;
        const bool splice =
            ahead < -kSpliceBackward || ahead > kSpliceForward || (stream.discontinuity && ahead > kSpliceBackward);
        const int64_t step = time - stream.last;
        if (splice) {
            // The stream goes on one period after its latest time stamp.
            time = stream.latest + Period(stream);
        } else if (step > 0 && step <= kSpliceBackward && (stream.period == 0 || step < stream.period)) {
            stream.period = step;
        }
    }
    anchorPts_ = pts;
    anchorTime_ = time;
    anchorIsClock_ = true;
    if (unjudged_) {
        // The subtitles met before the clock: on it, or on another one.
        unjudged_ = false;
        if (StampStep(pts, unjudgedPts_) < -kOtherClock || StampStep(pts, unjudgedPts_) > kOtherClock) {
            followers_ = EarliestTime{};
        }
    }
    if (&stream == &pcr_) {
        pcrs_.Take(time);
    } else {
        videoAudio_.Take(time);
        clockSeen_ = true;
        clockPts_ = pts;
        clockTime_ = time;
    }
    Record(stream, pts, time);
    Cover(time);
}

bool ProgramTimeline::ClockAtArrival(ClockReading& reading) const {
    // A PCR that stopped while the video or audio went on is no longer the clock.
    const bool pcrCurrent =
        pcr_.seen &&
        (!clockSeen_ || (pcr_.last - clockTime_ <= kSpliceForward && clockTime_ - pcr_.last <= kSpliceForward));
    if (pcrCurrent) {
        reading = {pcr_.lastPts, pcr_.last, true};
        return true;
    }
    if (clockSeen_) {
        reading = {clockPts_, clockTime_, false};
        return true;
    }
    // After a restart, before the first reading, the clock's first one.
    if (anchored_ && anchorIsClock_) {
        reading = {anchorPts_, anchorTime_, false};
        return true;
    }
    return false;
}

// Subtitle, teletext and data PES follow the program's clock: a PTS far
// from it is on another clock, and the PES is timed by its arrival.
void ProgramTimeline::TakeFollower(TimelineStream& stream, uint64_t pts) {
    ClockReading clock{};
    if (!ClockAtArrival(clock)) {
        // Nothing of the program's clock yet: the stream times itself, and
        // its stamps do not run back but at a splice.
        if (!anchored_) Anchor(pts);
        int64_t time = Map(pts);
        if (stream.seen && time < stream.latest - kSpliceBackward) time = stream.latest + Period(stream);
        anchorPts_ = pts;
        anchorTime_ = time;
        anchorIsClock_ = false;
        if (!unjudged_ || !followers_.found || time < followers_.time) unjudgedPts_ = pts;
        unjudged_ = true;
        followers_.Take(time);
        Record(stream, pts, time);
        Cover(time);
        return;
    }
    const int64_t off = StampStep(clock.pts, pts);
    const int64_t behind = clock.pcr ? kSpliceBackward : kFollowerBehind;
    if (off < -kOtherClock || off > kOtherClock) {
        Record(stream, pts, clock.time);
        return;
    }
    if (off < -behind) {
        // Behind the clock: a splice (copies joined) that the PCR, video and
        // audio have not reached yet, which they fold when they do; until
        // then the PES is timed by its arrival.
        followers_.Take(clock.time);
        Record(stream, pts, clock.time);
        Cover(clock.time);
        return;
    }
    const int64_t time = Map(pts);
    followers_.Take(time);
    Record(stream, pts, time);
    Cover(time);
}

void ProgramTimeline::Restart() {
    for (TimelineStream& stream : streams_) Forget(stream);
    Forget(pcr_);
    anchored_ = settled_ && originFound_;
    anchorIsClock_ = anchored_ && firstAnchorIsClock_;
    anchorPts_ = firstAnchorPts_;
    anchorTime_ = 0;
    clockSeen_ = false;
    clockPts_ = 0;
    clockTime_ = 0;
    covered_ = false;
    earliest_ = latest_ = 0;
    videoAudio_ = followers_ = pcrs_ = EarliestTime{};
    unjudged_ = false;
    unjudgedPts_ = 0;
}

int64_t ProgramTimeline::TimeOf(int32_t pid, uint64_t pts) const {
    const uint16_t slot = slotOf_[pid & 0x1FFF];
    if (slot != 0 && slot != kPcrOnly) {
        const TimelineStream& stream = streams_[slot - 1];
        for (int32_t i = 0; i < stream.recentCount; ++i) {
            if (stream.recentPts[i] == pts) return stream.recentTime[i] - origin_;
        }
        // An earlier PES of the stream (a teletext page's header): on from
        // its last PES start, by the stream's own clock.
        if (stream.seen && !stream.clock) return stream.last + StampStep(stream.lastPts, pts) - origin_;
    }
    return anchored_ ? Map(pts) - origin_ : 0;
}

void ProgramTimeline::Settle(const ProgramTimeline& pass) {
    settled_ = true;
    const EarliestTime& origin =
        pass.videoAudio_.found ? pass.videoAudio_ : (pass.followers_.found ? pass.followers_ : pass.pcrs_);
    originFound_ = pass.anchored_ && origin.found;
    firstAnchorPts_ = pass.firstAnchorPts_;
    firstAnchorIsClock_ = pass.firstAnchorIsClock_;
    origin_ = originFound_ ? origin.time : 0;
    if (!anchored_ && originFound_) {
        anchored_ = true;
        anchorIsClock_ = firstAnchorIsClock_;
        anchorPts_ = firstAnchorPts_;
        anchorTime_ = 0;
    }
}

uint64_t ProgramTimeline::OriginPts(bool& found) const {
    found = originFound_;
    if (!found) return 0;
    return static_cast<uint64_t>(static_cast<int64_t>(firstAnchorPts_) + origin_) & (kPtsPeriod - 1);
}

int64_t ProgramTimeline::FromFirstAnchor(uint64_t pts) const { return StampStep(firstAnchorPts_, pts) - origin_; }

bool ProgramTimeline::AllStreamsSeen() const {
    for (const TimelineStream& stream : streams_) {
        if (!stream.seen && !stream.sections) return false;
    }
    return true;
}

}  // namespace kelvane
