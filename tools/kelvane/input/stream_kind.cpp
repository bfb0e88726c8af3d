#include "input/stream_kind.h"

#include <cstdio>

namespace kelvane::cli {

StreamKind ClassifyStream(int32_t streamType, int32_t subtitlingCount, int32_t teletextCount) {
    switch (streamType) {
    case KELVANE_STREAM_TYPE_MPEG1_VIDEO: return StreamKind::Mpeg1Video;
    case KELVANE_STREAM_TYPE_MPEG2_VIDEO: return StreamKind::Mpeg2Video;
    case KELVANE_STREAM_TYPE_H264_VIDEO: return StreamKind::H264Video;
    case KELVANE_STREAM_TYPE_H265_VIDEO: return StreamKind::H265Video;
    case KELVANE_STREAM_TYPE_MPEG1_AUDIO: return StreamKind::Mpeg1Audio;
    case KELVANE_STREAM_TYPE_MPEG2_AUDIO: return StreamKind::Mpeg2Audio;
    case KELVANE_STREAM_TYPE_ADTS_AUDIO: return StreamKind::AdtsAudio;
    case KELVANE_STREAM_TYPE_LATM_AUDIO: return StreamKind::LatmAudio;
    case KELVANE_STREAM_TYPE_AC3_AUDIO: return StreamKind::Ac3Audio;
    case KELVANE_STREAM_TYPE_EAC3_AUDIO: return StreamKind::Eac3Audio;
    case KELVANE_STREAM_TYPE_PRIVATE_DATA:
        if (subtitlingCount > 0) return StreamKind::DvbSubtitles;
        if (teletextCount > 0) return StreamKind::Teletext;
        return StreamKind::PrivateData;
    default: return StreamKind::Other;
    }
}

StreamKind ClassifyStream(const StreamRecord& stream) {
    // E-AC-3 is named by its descriptor (EN 300 468 annex D) in a stream_type 6 stream.
    if (stream.describedType == KELVANE_STREAM_TYPE_EAC3_AUDIO) return StreamKind::Eac3Audio;
    return ClassifyStream(stream.streamType, stream.details.subtitlingCount, stream.details.teletextCount);
}

std::string StreamKindName(StreamKind kind, int32_t streamType) {
    switch (kind) {
    case StreamKind::Mpeg1Video: return "MPEG-1 video";
    case StreamKind::Mpeg2Video: return "MPEG-2 video";
    case StreamKind::H264Video: return "H.264 video";
    case StreamKind::H265Video: return "H.265 video";
    case StreamKind::Mpeg1Audio: return "MPEG-1 audio";
    case StreamKind::Mpeg2Audio: return "MPEG-2 audio";
    case StreamKind::AdtsAudio: return "AAC (ADTS) audio";
    case StreamKind::LatmAudio: return "AAC (LATM) audio";
    case StreamKind::Ac3Audio: return "AC-3 audio";
    case StreamKind::Eac3Audio: return "E-AC-3 audio";
    case StreamKind::DvbSubtitles: return "DVB subtitles";
    case StreamKind::Teletext: return "teletext";
    case StreamKind::PrivateData: return "private data";
    case StreamKind::Other: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "stream type 0x%02X", static_cast<unsigned>(streamType));
    return text;
}

bool HasVideoDetails(StreamKind kind) {
    return kind == StreamKind::Mpeg1Video || kind == StreamKind::Mpeg2Video || kind == StreamKind::H264Video;
}

bool HasAudioDetails(StreamKind kind) {
    return kind == StreamKind::Mpeg1Audio || kind == StreamKind::Mpeg2Audio || kind == StreamKind::LatmAudio ||
           kind == StreamKind::Ac3Audio;
}

}  // namespace kelvane::cli
