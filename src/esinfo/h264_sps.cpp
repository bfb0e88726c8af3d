#include <cstdint>

#include "bytes/bit_reader.h"
#include "esinfo/format_details.h"
#include "esinfo/h264_video.h"
#include "esinfo/video_scan_state.h"

namespace kelvane {

namespace {

constexpr uint32_t kMaxPicOrderCntCycle = 255;
constexpr uint32_t kMaxCpbCount = 32;
constexpr uint32_t kExtendedSar = 255;

struct SampleAspect {
    int32_t x, y;
};
// Table E-1, aspect_ratio_idc 0 to 16 (0, unspecified, as 1:1).
constexpr SampleAspect kSampleAspects[17] = {{1, 1},   {1, 1},    {12, 11}, {10, 11}, {16, 11}, {40, 33},
                                             {24, 11}, {20, 11},  {32, 11}, {80, 33}, {18, 11}, {15, 11},
                                             {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}};

// SubWidthC and SubHeightC by chroma_format_idc 1 to 3 (Table 6-1).
constexpr int32_t kSubWidthC[4] = {1, 2, 2, 1};
constexpr int32_t kSubHeightC[4] = {1, 2, 1, 1};

bool HasChromaFormat(uint8_t profileIdc) {
    switch (profileIdc) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135: return true;
    default: return false;
    }
}

int64_t ReadSe(BitReader& r) {
    uint32_t k = r.ReadUe();
    return (k & 1u) != 0 ? (int64_t{k} + 1) / 2 : -(int64_t{k} / 2);
}

// scaling_list() of 7.3.2.1.1.1 for each seq_scaling_list_present_flag.
void SkipScalingLists(BitReader& r, int lists) {
    for (int i = 0; i < lists; ++i) {
        if (r.ReadBit() == 0) continue;
        int size = i < 6 ? 16 : 64;
        int64_t lastScale = 8;
        int64_t nextScale = 8;
        for (int j = 0; j < size && nextScale != 0; ++j) {
            nextScale = ((lastScale + ReadSe(r)) % 256 + 256) % 256;
            if (nextScale != 0) lastScale = nextScale;
        }
    }
}

struct HrdLengths {
    uint8_t cpbRemovalDelay = 0;
    uint8_t dpbOutputDelay = 0;
};

// hrd_parameters() of E.1.2; false when cpb_cnt_minus1 + 1 exceeds 32.
bool ParseHrd(BitReader& r, HrdLengths* lengths) {
    uint32_t cpbCount = r.ReadUe() + 1u;
    if (cpbCount == 0 || cpbCount > kMaxCpbCount) return false;
    r.SkipBits(8);
    for (uint32_t i = 0; i < cpbCount; ++i) {
        r.ReadUe();
        r.ReadUe();
        r.SkipBits(1);
    }
    r.SkipBits(5);
    lengths->cpbRemovalDelay = static_cast<uint8_t>(r.ReadBits(5) + 1);
    lengths->dpbOutputDelay = static_cast<uint8_t>(r.ReadBits(5) + 1);
    r.SkipBits(5);
    return true;
}

struct VuiFields {
    SampleAspect aspect{1, 1};
    SpsSummary summary;
};

// vui_parameters() of E.1.1, as far as pic_struct_present_flag and the
// bitstream restriction; false when an HRD is not usable.
bool ParseVui(BitReader& r, VuiFields* vui) {
    if (r.ReadBit() != 0) {
        uint32_t idc = r.ReadBits(8);
        if (idc <= 16) {
            vui->aspect = kSampleAspects[idc];
        } else if (idc == kExtendedSar) {
            vui->aspect.x = static_cast<int32_t>(r.ReadBits(16));
            vui->aspect.y = static_cast<int32_t>(r.ReadBits(16));
        }
    }
    if (r.ReadBit() != 0) r.SkipBits(1);
    if (r.ReadBit() != 0) {
        r.SkipBits(4);
        if (r.ReadBit() != 0) r.SkipBits(24);
    }
    if (r.ReadBit() != 0) {
        r.ReadUe();
        r.ReadUe();
    }
    if (r.ReadBit() != 0) r.SkipBits(65);
    SpsSummary& summary = vui->summary;
    HrdLengths lengths;
    summary.nalHrdPresent = r.ReadBit() != 0;
    if (summary.nalHrdPresent && !ParseHrd(r, &lengths)) return false;
    summary.vclHrdPresent = r.ReadBit() != 0;
    if (summary.vclHrdPresent && !ParseHrd(r, &lengths)) return false;
    summary.cpbRemovalDelayLength = lengths.cpbRemovalDelay;
    summary.dpbOutputDelayLength = lengths.dpbOutputDelay;
    if (summary.nalHrdPresent || summary.vclHrdPresent) r.SkipBits(1);
    summary.picStructPresent = r.ReadBit() != 0;
    if (r.ReadBit() != 0) {
        r.SkipBits(1);
        for (int i = 0; i < 6; ++i) r.ReadUe();
    }
    return true;
}

struct SpsFields {
    int64_t width = 0;
    int64_t height = 0;
    VuiFields vui;
};

// seq_parameter_set_data() of 7.3.2.1.1 from the bit after level_idc; false
// when the SPS breaks a bound of the standard.
bool ReadSps(BitReader& r, uint8_t profileIdc, SpsFields* sps) {
    r.ReadUe();  // seq_parameter_set_id
    uint32_t chromaFormatIdc = 1;
    uint32_t chromaFormatIndex = 1;
    if (HasChromaFormat(profileIdc)) {
        chromaFormatIdc = r.ReadUe();
        if (chromaFormatIdc > 3) return false;
        bool separateColourPlane = chromaFormatIdc == 3 && r.ReadBit() != 0;
        chromaFormatIndex = separateColourPlane ? 0 : chromaFormatIdc;
        r.ReadUe();
        r.ReadUe();
        r.SkipBits(1);
        if (r.ReadBit() != 0) SkipScalingLists(r, chromaFormatIdc == 3 ? 12 : 8);
    }
    r.ReadUe();  // log2_max_frame_num_minus4
    uint32_t picOrderCntType = r.ReadUe();
    if (picOrderCntType == 0) {
        r.ReadUe();
    } else if (picOrderCntType == 1) {
        r.SkipBits(1);
        r.ReadUe();
        r.ReadUe();
        uint32_t cycle = r.ReadUe();
        if (cycle > kMaxPicOrderCntCycle) return false;
        for (uint32_t i = 0; i < cycle; ++i) r.ReadUe();
    }
    r.ReadUe();  // max_num_ref_frames
    r.SkipBits(1);
    int64_t widthInMbs = int64_t{r.ReadUe()} + 1;
    int64_t heightInMapUnits = int64_t{r.ReadUe()} + 1;
    int64_t frameMbsOnly = r.ReadBit();
    if (frameMbsOnly == 0) r.SkipBits(1);
    r.SkipBits(1);
    sps->width = widthInMbs * 16;
    sps->height = heightInMapUnits * (2 - frameMbsOnly) * 16;
    if (r.ReadBit() != 0) {
        int64_t cropX = chromaFormatIndex == 0 ? 1 : kSubWidthC[chromaFormatIndex];
        int64_t cropY = (chromaFormatIndex == 0 ? 1 : kSubHeightC[chromaFormatIndex]) * (2 - frameMbsOnly);
        int64_t left = r.ReadUe();
        int64_t right = r.ReadUe();
        int64_t top = r.ReadUe();
        int64_t bottom = r.ReadUe();
        sps->width -= (left + right) * cropX;
        sps->height -= (top + bottom) * cropY;
    }
    if (r.ReadBit() != 0 && !ParseVui(r, &sps->vui)) return false;
    return sps->width > 0 && sps->width <= INT32_MAX && sps->height > 0 && sps->height <= INT32_MAX;
}

}  // namespace

void ParseSps(VideoWorkspace& workspace, FormatDetails& stream, VideoScanState& state, int32_t nalLength) {
    constexpr int32_t kFixedBytes = 4;  // NAL header, profile_idc, constraint flags, level_idc
    const uint8_t* nal = workspace.nalBuffer.get();
    if (nalLength < kFixedBytes) return;
    BitReader r(nal, nalLength, kFixedBytes, 0);
    SpsFields sps;
    // An SPS that breaks a bound of the standard, or whose fields run past
    // the end of its NAL unit, is not taken; a later one is.
    if (!ReadSps(r, nal[1], &sps) || r.PastEnd()) return;
    workspace.spsSummary = sps.vui.summary;
    state.spsSummaryStored = true;
    if (stream.detailsComplete) return;
    VideoInfo& video = stream.video;
    video.width = static_cast<int32_t>(sps.width);
    video.height = static_cast<int32_t>(sps.height);
    video.profile = nal[1];
    video.level = nal[3];
    video.aspectX = sps.vui.aspect.x;
    video.aspectY = sps.vui.aspect.y;
    video.framePeriodNum = 0;
    video.framePeriodDen = 1;
    video.bitRate = 0;
    video.pictureStructure = 0;
    if (state.picTimingSnapshotTaken) {
        BitReader snapshot(state.picTimingSnapshot, VideoScanState::kPicTimingSnapshotSize);
        ParsePicTiming(workspace, stream, state, snapshot);
    }
    stream.detailsComplete = true;
}

}  // namespace kelvane
