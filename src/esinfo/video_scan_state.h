// Per-stream and shared working state of the video analysers, kept by the
// scan's StreamAnalysis.
#pragma once

#include <cstdint>
#include <memory>

namespace kelvane {

// One record per (program index < 20, stream index < 50) pair. The
// snapshots are the stream's own, so that streams of one kind analysed side
// by side never read each other's pictures.
struct VideoScanState {
    static constexpr int32_t kPictureSnapshotSize = 45;
    // pic_timing is read up to pic_struct: two delays of at most 32 bits
    // each, then 4 bits (ISO/IEC 14496-10 D.1.3).
    static constexpr int32_t kPicTimingSnapshotSize = 16;

    bool pictureSnapshotTaken = false;    // MPEG-2: a picture went into pictureSnapshot
    bool pictureStructureSet = false;     // MPEG-2: pictureStructure set from a coding extension
    bool spsSummaryStored = false;        // H.264: this stream's SPS was parsed
    bool picTimingDone = false;           // H.264: pictureStructure set from pic_timing
    bool picTimingSnapshotTaken = false;  // H.264: a pic_timing payload went into picTimingSnapshot
    // MPEG-2: a picture met before the first sequence header, kept until it.
    uint8_t pictureSnapshot[kPictureSnapshotSize] = {};
    // H.264: the first pic_timing payload, kept until the SPS is known.
    uint8_t picTimingSnapshot[kPicTimingSnapshotSize] = {};
};

// Flags of the last H.264 SPS parsed, needed to read pic_timing, with the
// HRD's lengths of the cpb_removal_delay and dpb_output_delay fields.
struct SpsSummary {
    bool nalHrdPresent = false;
    bool vclHrdPresent = false;
    bool picStructPresent = false;
    uint8_t cpbRemovalDelayLength = 0;
    uint8_t dpbOutputDelayLength = 0;
};

// Storage the video analysers share over all streams of one scan, allocated
// once with its owner; it holds nothing from one analyser call to the next
// but the summary of the SPS parsed last, which a stream reads only in the
// call that parsed its own.
struct VideoWorkspace {
    static constexpr int32_t kNalBufferCapacity = 65535;

    VideoWorkspace() : nalBuffer(new uint8_t[kNalBufferCapacity]()) {}

    std::unique_ptr<uint8_t[]> nalBuffer;  // kNalBufferCapacity bytes: one unescaped NAL unit
    SpsSummary spsSummary;
};

constexpr int kVideoStatePrograms = 20;
constexpr int kVideoStateStreams = 50;

}  // namespace kelvane
