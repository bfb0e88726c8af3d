// What kind of elementary stream a catalogue entry is, and its readable name.
#pragma once

#include "input/catalogue.h"

#include <string>

namespace kelvane::cli {

enum class StreamKind {
    Mpeg1Video,
    Mpeg2Video,
    H264Video,
    H265Video,
    Mpeg1Audio,
    Mpeg2Audio,
    AdtsAudio,
    LatmAudio,
    Ac3Audio,
    Eac3Audio,
    DvbSubtitles,
    Teletext,
    PrivateData,
    Other,
};

StreamKind ClassifyStream(int32_t streamType, int32_t subtitlingCount, int32_t teletextCount);
StreamKind ClassifyStream(const StreamRecord& stream);

// "H.264 video", "DVB subtitles", ...; "stream type 0xNN" for others.
std::string StreamKindName(StreamKind kind, int32_t streamType);

// Video formats whose details the library analyses.
bool HasVideoDetails(StreamKind kind);
// Audio formats whose details the library analyses.
bool HasAudioDetails(StreamKind kind);

}  // namespace kelvane::cli
