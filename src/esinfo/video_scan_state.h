// Per-stream and shared working state of the video analysers, kept by the
// scan's StreamAnalysis.
#pragma once

#include <cstdint>
#include <memory>

namespace kelvane {

// One record per (program index < 20, stream index < 50) pair.
struct VideoScanState {
    bool pictureSnapshotTaken = false;    // MPEG-2: a picture went into pictureSnapshot
    bool pictureStructureSet = false;     // MPEG-2: pictureStructure set from a coding extension
    bool spsSummaryStored = false;        // H.264: this stream's SPS was parsed
    bool picTimingDone = false;           // H.264: pictureStructure set from pic_timing
    bool picTimingSnapshotTaken = false;  // H.264: a pic_timing payload went into picTimingSnapshot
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
// once with its owner.
struct VideoWorkspace {
    static constexpr int32_t kNalBufferCapacity = 65535;
    static constexpr int32_t kPicTimingSnapshotSize = 900;
    static constexpr int32_t kPictureSnapshotSize = 45;

    VideoWorkspace() : nalBuffer(new uint8_t[kNalBufferCapacity]()) {}

    std::unique_ptr<uint8_t[]> nalBuffer;  // kNalBufferCapacity bytes: one unescaped NAL unit
    uint8_t picTimingSnapshot[kPicTimingSnapshotSize] = {};
    uint8_t pictureSnapshot[kPictureSnapshotSize] = {};
    SpsSummary spsSummary;
};

constexpr int kVideoStatePrograms = 20;
constexpr int kVideoStateStreams = 50;

}  // namespace kelvane
