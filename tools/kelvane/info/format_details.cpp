/*
 * Builds the one-line descriptions of video and audio streams from the values in VideoInfo and
 * AudioInfo. VideoDetailsText and AudioDetailsText collect parts in a fixed order, skip those
 * whose value is unknown (a zero or an empty text), and let Join put commas between the rest. The
 * stream kind decides how a field is read, because the same field has another unit or numbering in
 * another format; DisplayAspect, SamplingRateHz and AudioBitRateKbps hold such conversions.
 */
#include "info/format_details.h"

#include <cstdio>
#include <numeric>
#include <vector>

namespace kelvane::cli {

namespace {

constexpr double kPeriodUnitsPerSecond = 5'000'000.0;  // 200 ns units
// bit_rate_value 0x3FFFF (all ones, no extension) in kbit/s: the code that
// ISO/IEC 11172-2 gives to variable bit rate and that encoders write when they
// state no rate.
constexpr int32_t kVariableBitRateKbps = 0x3FFFF * 4 / 10;

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        // The comma depends on the text joined so far, not on the position. Callers leave out
        // empty parts, which would show as two commas in a row.
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// A decimal number with at most `decimals` digits after the point and no
// trailing zeros: 25, 29.97, 23.976, 44.1.
std::string ShortNumber(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Without a point the zeros belong to the number: 100 with no decimals must not become 1. With
    // three decimals 29.970 becomes 29.97, and 25.000 loses its zeros and then the point.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

AspectRatio Reduced(int64_t x, int64_t y) {
    // An unknown side gives the default ratio. This also keeps the divisor above zero, as the gcd
    // of two zeros is zero.
    if (x <= 0 || y <= 0) return {};
    // 1920 and 1080 have the divisor 120, which gives 16:9.
    int64_t divisor = std::gcd(x, y);
    return {x / divisor, y / divisor};
}

// MPEG-2 numbers its profiles and levels downwards, so a smaller code is a higher one. A code
// without a name here is shown by its number.
std::string Mpeg2ProfileName(int32_t profile) {
    switch (profile) {
    case 1: return "High";
    case 2: return "Spatially Scalable";
    case 3: return "SNR Scalable";
    case 4: return "Main";
    case 5: return "Simple";
    default: return "profile " + std::to_string(profile);
    }
}

std::string Mpeg2LevelName(int32_t level) {
    switch (level) {
    case 4: return "High";
    case 6: return "High 1440";
    case 8: return "Main";
    case 10: return "Low";
    default: return "level " + std::to_string(level);
    }
}

std::string H264ProfileName(int32_t profileIdc) {
    switch (profileIdc) {
    case 44: return "CAVLC 4:4:4 Intra";
    case 66: return "Baseline";
    case 77: return "Main";
    case 83: return "Scalable Baseline";
    case 86: return "Scalable High";
    case 88: return "Extended";
    case 100: return "High";
    case 110: return "High 10";
    case 118: return "Multiview High";
    case 122: return "High 4:2:2";
    case 128: return "Stereo High";
    case 244: return "High 4:4:4 Predictive";
    default: return "profile " + std::to_string(profileIdc);
    }
}

// level_idc 9 is level 1b; otherwise level_idc is ten times the level.
std::string H264LevelName(int32_t levelIdc) {
    if (levelIdc == 9) return "L1b";
    std::string name = "L";
    // The division is in floating point to keep the digit after the point: 41 gives "L4.1", while
    // 40 gives "L4".
    name += ShortNumber(levelIdc / 10.0, 1);
    return name;
}

std::string ProfileLevel(StreamKind kind, const VideoInfo& video) {
    if (video.profile == 0) return "";  // not found, or MPEG-1 video, which has no profile and level
    bool h264 = kind == StreamKind::H264Video;
    std::string text = h264 ? H264ProfileName(video.profile) : Mpeg2ProfileName(video.profile);
    text += "@";
    text += h264 ? H264LevelName(video.level) : Mpeg2LevelName(video.level);
    return text;
}

std::string PictureStructureText(StreamKind kind, uint16_t structure) {
    if (kind == StreamKind::H264Video) {
        // pic_struct + 1 (ISO/IEC 14496-10 Table D-1)
        switch (structure) {
        case 1: return "progressive";
        case 2: return "top field";
        case 3: return "bottom field";
        case 4: return "interlaced, top field first";
        case 5: return "interlaced, bottom field first";
        case 6: return "top, bottom, top field repeated";
        case 7: return "bottom, top, bottom field repeated";
        case 8: return "frame doubling";
        case 9: return "frame tripling";
        // Takes the added 1 off again, so 10 shows as "pic_struct 9"; 0 means that no structure is
        // known and gives no text.
        default: return structure == 0 ? "" : "pic_struct " + std::to_string(structure - 1);
        }
    }
    // Other video has its own numbering: 2 is a top field first here, but a single top field for
    // H.264.
    switch (structure) {
    case 1: return "progressive";
    case 2: return "interlaced, top field first";
    case 3: return "interlaced, bottom field first";
    default: return "";
    }
}

std::string ChannelsText(uint16_t channels) {
    switch (channels) {
    case 0: return "";
    case 1: return "mono";
    case 2: return "stereo";
    default: return std::to_string(channels) + " channels";
    }
}

const char* const kLayerNames[4] = {"", "Layer I", "Layer II", "Layer III"};

// The values are those of the version bits in an MPEG audio frame header. The trailing space joins
// the text to the layer's name, as in "MPEG-2 Layer II"; MPEG-1 gets no prefix.
std::string MpegAudioVersionText(uint16_t mpegVersion) {
    switch (mpegVersion) {
    case 2: return "MPEG-2 ";
    case 0: return "MPEG-2.5 ";
    default: return "";
    }
}

}  // namespace

// For H.264 the aspect fields describe one sample and are multiplied by the picture size:
// 1440x1080 with 4:3 samples is 5760:3240, reduced to 16:9. The factors are widened to 64 bits
// first so that the products cannot overflow 32 bits. For other video the fields already give the
// picture's ratio, except that equal values take it from the size: 720x576 gives 5:4.
AspectRatio DisplayAspect(StreamKind kind, const VideoInfo& video) {
    if (kind == StreamKind::H264Video)
        return Reduced(int64_t{video.width} * video.aspectX, int64_t{video.height} * video.aspectY);
    // 1:1 stands for square samples (and for codes without a ratio).
    if (video.aspectX == video.aspectY) return Reduced(video.width, video.height);
    return Reduced(video.aspectX, video.aspectY);
}

double FrameRate(const VideoInfo& video) {
    // The period is framePeriodNum / framePeriodDen units of 200 ns: 200000 / 1 gives 25 frames
    // per second. A zero in either means no known rate and also guards the division.
    if (video.framePeriodNum == 0 || video.framePeriodDen == 0) return 0;
    return kPeriodUnitsPerSecond * static_cast<double>(video.framePeriodDen) /
           static_cast<double>(video.framePeriodNum);
}

std::string VideoDetailsText(StreamKind kind, const VideoInfo& video) {
    std::vector<std::string> parts;
    if (video.width > 0 && video.height > 0)
        parts.push_back(std::to_string(video.width) + "x" + std::to_string(video.height));
    AspectRatio aspect = DisplayAspect(kind, video);
    if (aspect.x > 0) parts.push_back(std::to_string(aspect.x) + ":" + std::to_string(aspect.y));
    double rate = FrameRate(video);
    if (rate > 0) parts.push_back(ShortNumber(rate, 3) + " fps");
    std::string profileLevel = ProfileLevel(kind, video);
    if (!profileLevel.empty()) parts.push_back(profileLevel);
    // The constant is cut to whole kbit/s, 104857, and matches only a rate scaled and cut the same
    // way. The test has to come first, or the code would be printed as a real rate.
    if (video.bitRate == kVariableBitRateKbps)
        parts.push_back("variable bit rate");
    else if (video.bitRate > 0)
        parts.push_back(std::to_string(video.bitRate) + " kbit/s");
    std::string structure = PictureStructureText(kind, video.pictureStructure);
    if (!structure.empty()) parts.push_back(structure);
    if (video.activeFormat != 0) parts.push_back("AFD " + std::to_string(video.activeFormat));
    return Join(parts);
}

int64_t SamplingRateHz(StreamKind kind, const AudioInfo& audio) {
    // The LATM field is taken as twice the sampling rate: 96000 gives 48000 Hz.
    return kind == StreamKind::LatmAudio ? audio.sampleRate / 2 : audio.sampleRate;
}

int64_t AudioBitRateKbps(StreamKind kind, const AudioInfo& audio) {
    // The scale of the bitRate field depends on the kind: 1536 is 192 kbit/s for MPEG audio but 96
    // for AC-3. Other kinds give 0, so that AudioDetailsText shows no rate.
    switch (kind) {
    case StreamKind::Mpeg1Audio:
    case StreamKind::Mpeg2Audio: return audio.bitRate / 8;
    case StreamKind::Ac3Audio: return audio.bitRate / 16;
    default: return 0;
    }
}

std::string AudioDetailsText(StreamKind kind, const AudioInfo& audio) {
    std::vector<std::string> parts;
    bool mpegAudio = kind == StreamKind::Mpeg1Audio || kind == StreamKind::Mpeg2Audio;
    // The layer indexes kLayerNames, so the range check also keeps the access inside its four
    // entries; entry 0 only fills the place.
    if (mpegAudio && audio.layer >= 1 && audio.layer <= 3)
        parts.push_back(MpegAudioVersionText(audio.mpegVersion) + kLayerNames[audio.layer]);
    int64_t rate = SamplingRateHz(kind, audio);
    // Divides in floating point, so that 44100 shows as "44.1 kHz" and 48000 as "48 kHz".
    if (rate > 0) parts.push_back(ShortNumber(static_cast<double>(rate) / 1000.0, 3) + " kHz");
    std::string channels = ChannelsText(audio.channels);
    if (!channels.empty()) parts.push_back(channels);
    int64_t bitRate = AudioBitRateKbps(kind, audio);
    if (bitRate > 0) parts.push_back(std::to_string(bitRate) + " kbit/s");
    return Join(parts);
}

}  // namespace kelvane::cli
