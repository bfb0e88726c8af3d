#include "stream_kind.h"

#include <cstdio>

namespace kelvane::cli {

StreamKind ClassifyStream(int32_t streamType, int32_t subtitlingCount, int32_t teletextCount)
{
    switch (streamType) {
    case 0x01: return StreamKind::Mpeg1Video;
    case 0x02: return StreamKind::Mpeg2Video;
    case 0x1B: return StreamKind::H264Video;
    case 0x24: return StreamKind::H265Video;
    case 0x03: return StreamKind::Mpeg1Audio;
    case 0x04: return StreamKind::Mpeg2Audio;
    case 0x0F: return StreamKind::AdtsAudio;
    case 0x11: return StreamKind::LatmAudio;
    case 0x81: return StreamKind::Ac3Audio;
    case 0x06:
        if (subtitlingCount > 0)
            return StreamKind::DvbSubtitles;
        if (teletextCount > 0)
            return StreamKind::Teletext;
        return StreamKind::PrivateData;
    default: return StreamKind::Other;
    }
}

StreamKind ClassifyStream(const StreamRecord& stream)
{
    return ClassifyStream(stream.streamType, stream.details.subtitlingCount,
                          stream.details.teletextCount);
}

std::string StreamKindName(StreamKind kind, int32_t streamType)
{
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
    case StreamKind::DvbSubtitles: return "DVB subtitles";
    case StreamKind::Teletext: return "teletext";
    case StreamKind::PrivateData: return "private data";
    case StreamKind::Other: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "stream type 0x%02X", static_cast<unsigned>(streamType));
    return text;
}

bool HasVideoDetails(StreamKind kind)
{
    return kind == StreamKind::Mpeg1Video || kind == StreamKind::Mpeg2Video ||
           kind == StreamKind::H264Video;
}

bool HasAudioDetails(StreamKind kind)
{
    return kind == StreamKind::Mpeg1Audio || kind == StreamKind::Mpeg2Audio ||
           kind == StreamKind::LatmAudio || kind == StreamKind::Ac3Audio;
}

}  // namespace kelvane::cli
