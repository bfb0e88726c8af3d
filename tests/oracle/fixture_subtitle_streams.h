// The DVB subtitle streams of the test fixtures that the oracle suites
// decode, with the page ids of each PMT's subtitling descriptor.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kelvane::test {

struct FixtureSubtitleStream {
    std::string path;
    uint16_t pid;
    uint16_t compositionPageId;
    uint16_t ancillaryPageId;
};

// GStreamer's dvbsubenc ("eng", ancillary page 338) and ffmpeg's dvbsub
// encoder ("fra"), in every packet size, and the two streams with known text.
std::span<const FixtureSubtitleStream> FixtureSubtitleStreams();

}  // namespace kelvane::test
