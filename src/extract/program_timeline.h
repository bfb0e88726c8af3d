// The recording's timeline of one program, as players and muxers count it:
// 90 kHz ticks from the earliest PTS of the program's video and audio in the
// file, with the 33-bit wrap folded and splices (a recording cut and joined,
// a long gap) folded too, so that the timeline runs on without jumps and the
// pages keep their spacing. The program's clock is its video and audio and
// its PCR; subtitle, teletext and data streams follow it.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvane {

struct ProgramEntry;

// A step of the program's clock that is a splice: more than 1 s back
// (beyond frame reordering) or more than 10 s forward.
constexpr int64_t kSpliceBackward = 90000;
constexpr int64_t kSpliceForward = 900000;
// A subtitle, teletext or data PES whose PTS lies further than 60 s from the
// program's clock at its arrival is stamped by another clock.
constexpr int64_t kOtherClock = 60 * 90000;
// A subtitle PTS behind the PCR at its arrival by more than kSpliceBackward
// shows a splice that the PCR has not reached yet. Without a PCR the clock at
// a PES's arrival is the latest video or audio PTS, which leads the arrival by
// the video's buffer delay: only a PTS more than 5 s behind it shows one.
constexpr int64_t kFollowerBehind = 5 * 90000;
// The step at a splice of a clock that has not shown its period yet and
// whose frame period the catalogue does not know: one frame at 25 Hz.
constexpr int64_t kDefaultPeriod = 3600;

// One elementary stream of the program, or its PCR, as the timeline follows it.
struct TimelineStream {
    bool clock = false;          // video, audio or the PCR: its jumps are splices
    bool sections = false;       // carries sections, never a PTS
    bool seen = false;           // a PES start with a PTS (a PCR) was met
    bool discontinuity = false;  // a PCR discontinuity_indicator came after its last PES start
    int64_t latest = 0;          // latest time of its PES starts, before the origin is taken off
    int64_t last = 0;            // time of its last PES start
    uint64_t lastPts = 0;        // PTS (PCR base) of its last PES start, as transmitted
    int64_t period = 0;          // smallest forward step of up to 1 s met outside splices; 0 until one was
    int64_t knownPeriod = 0;     // the video's frame period from the catalogue; 0 when not known
    // The PTS and time of its last two PES starts: a PES packet is completed
    // by the start of the next one, after which its own time is still asked.
    int32_t recentCount = 0;
    uint64_t recentPts[2] = {0, 0};
    int64_t recentTime[2] = {0, 0};
};

// The earliest of some times on the timeline.
struct EarliestTime {
    bool found = false;
    int64_t time = 0;
    void Take(int64_t at) {
        if (!found || at < time) time = at;
        found = true;
    }
};

class ProgramTimeline {
public:
    // Follows the streams and the PCR PID of program (the catalogue's
    // programs[programIndex]). Throws std::bad_alloc.
    ProgramTimeline(const ProgramEntry& program, int32_t programIndex);
    // A scratch copy with tables of its own. Throws std::bad_alloc.
    ProgramTimeline(const ProgramTimeline& other) = default;
    ProgramTimeline& operator=(const ProgramTimeline&) = delete;

    int32_t ProgramIndex() const { return programIndex_; }

    // True for the program's elementary and PCR PIDs.
    bool Listens(int32_t pid) const { return slotOf_[pid & 0x1FFF] != 0; }

    // Reads the PCR and its discontinuity_indicator and the PTS of a PES
    // start from one 188-byte packet of a PID that Listens to.
    void TakePacket(const uint8_t* packet, int32_t pid);

    // Back to the state before the first packet of the file; the origin and
    // the first anchor that the pass over the file's start found stay.
    void Restart();

    // Time on the timeline, 90 kHz ticks from the origin, of a PES of pid
    // with the 33-bit pts: the time its PES start was given, else pts taken
    // on from the stream's last PES start or from the latest anchor; 0 while
    // nothing was met.
    int64_t TimeOf(int32_t pid, uint64_t pts) const;

    // The pass over the file's start (timeline_origin.cpp) sets these.
    bool Settled() const { return settled_; }
    void Settle(const ProgramTimeline& pass);
    // The origin's PTS as transmitted; found is false when the program had
    // no PTS or PCR in the part of the file that was read.
    uint64_t OriginPts(bool& found) const;
    // A 33-bit pts taken from the first anchor, relative to the origin.
    int64_t FromFirstAnchor(uint64_t pts) const;

    // What the pass over the file's start watches.
    bool AllStreamsSeen() const;
    bool Anchored() const { return anchored_; }
    int64_t Earliest() const { return earliest_; }
    int64_t Latest() const { return latest_; }

private:
    static constexpr uint16_t kPcrOnly = 0xFFFF;

    // The program's clock at the arrival of the packet being read.
    struct ClockReading {
        uint64_t pts;
        int64_t time;
        bool pcr;
    };
    bool ClockAtArrival(ClockReading& reading) const;

    void Anchor(uint64_t pts);
    void TakeClock(TimelineStream& stream, uint64_t pts);
    void TakeFollower(TimelineStream& stream, uint64_t pts);
    void Record(TimelineStream& stream, uint64_t pts, int64_t time);
    void Cover(int64_t time);
    int64_t Map(uint64_t pts) const;

    int32_t programIndex_;
    uint16_t pcrPid_;
    // Per PID: 0 not the program's, kPcrOnly its PCR PID only, else the
    // stream's slot + 1.
    std::vector<uint16_t> slotOf_;
    std::vector<TimelineStream> streams_;
    TimelineStream pcr_;

    // The mapping: anchorPts as transmitted lies at anchorTime.
    bool anchored_ = false;
    bool anchorIsClock_ = false;  // the anchor came from the PCR, the video or the audio
    uint64_t anchorPts_ = 0;
    int64_t anchorTime_ = 0;
    // The last video or audio PES start since the restart.
    bool clockSeen_ = false;
    uint64_t clockPts_ = 0;
    int64_t clockTime_ = 0;
    bool covered_ = false;
    int64_t earliest_ = 0;  // earliest time of the clock met since the restart
    int64_t latest_ = 0;    // latest time of the clock met since the restart

    // Candidates for the origin, in the order they are taken: video and
    // audio, else subtitles on the program's clock, else the PCR.
    EarliestTime videoAudio_;
    EarliestTime followers_;
    EarliestTime pcrs_;
    // A subtitle PES met before anything of the program's clock is judged
    // at the first PCR or video or audio PES: the earliest one's PTS.
    bool unjudged_ = false;
    uint64_t unjudgedPts_ = 0;

    bool settled_ = false;
    bool originFound_ = false;
    bool firstAnchorIsClock_ = false;
    uint64_t firstAnchorPts_ = 0;  // the first PTS or PCR met in the file, at time 0
    int64_t origin_ = 0;           // time of the origin, taken off every time
};

}  // namespace kelvane
