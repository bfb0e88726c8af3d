// Per-stream and shared working state of the video analysers, kept in the
// ProgramCatalog's analysis working storage.
#pragma once

#include <cstdint>

namespace kelvane {

// One record per (program index < 20, stream index < 50) pair.
struct VideoScanState {
    bool pictureSnapshotTaken = false;   // MPEG-2: a picture went into pictureSnapshot
    bool pictureStructureSet = false;    // MPEG-2: pictureStructure set from a coding extension
    bool spsSummaryStored = false;       // H.264: this stream's SPS was parsed
    bool picTimingDone = false;          // H.264: pictureStructure set from pic_timing
    bool picTimingSnapshotTaken = false; // H.264: a pic_timing payload went into picTimingSnapshot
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

constexpr int kVideoStatePrograms = 20;
constexpr int kVideoStateStreams = 50;

}  // namespace kelvane
