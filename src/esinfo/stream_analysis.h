// The format analysis of a catalogue scan: the packets of each stream chosen
// for analysis go to the analyser of its stream type, with the first PTS of
// the stream noted on the way. The analysis owns the video analysers'
// working storage (ISO/IEC 13818-2 and 14496-10), their per-stream state and
// one buffer per video kind where whole PES payloads are gathered, all
// allocated once with it. The first packet of every video PES packet is
// analysed on its own; the gathering buffer belongs to one stream of its
// kind at a time, so that streams interleaved in a multi-program capture
// never mix their bytes. What it finds goes to the caller's StreamFindings;
// the declared stream type is only read.
#pragma once

#include <cstdint>
#include <memory>

#include "esinfo/stream_findings.h"
#include "esinfo/video_scan_state.h"

namespace kelvane {

// A stream as its catalogue declares it, and where it sits there.
struct AnalysedStream {
    int32_t programIndex = 0;
    int32_t streamIndex = 0;
    uint16_t streamType = 0;         // stream_type of the PMT
    uint16_t impliedStreamType = 0;  // 0x81 for stream_type 6 with an AC-3 descriptor
};

class StreamAnalysis {
public:
    // Bytes of one video PES packet's payload that are gathered; the
    // gathering of a longer PES packet is abandoned.
    static constexpr int32_t kGatherCapacity = 512000;

    StreamAnalysis();
    StreamAnalysis(const StreamAnalysis&) = delete;
    StreamAnalysis& operator=(const StreamAnalysis&) = delete;

    // The 188-byte transport packet at packet[0], of stream. Video streams
    // are analysed only in the first 20 programs and their first 50 streams
    // (the size of the state table); the first PTS is noted for every stream.
    void TakePacket(const uint8_t* packet, const AnalysedStream& stream, StreamFindings& found);

private:
    using VideoAnalyser = bool (*)(VideoWorkspace& workspace, FormatDetails& stream, VideoScanState& state,
                                   const uint8_t* data, int32_t start, int32_t end);

    // The gathered payload of the PES packet under way of the one stream of
    // a video kind that the buffer belongs to. The stream keeps it until its
    // details are complete; while other streams of the kind wait, for at
    // most kTurnPesPackets of its PES packets, or until the others started
    // kTurnPesPackets PES packets since its last one, so that a stream whose
    // headers never parse, or that falls silent, cannot keep the others from
    // being analysed.
    struct Gathering {
        static constexpr int32_t kTurnPesPackets = 64;

        std::unique_ptr<uint8_t[]> bytes;  // kGatherCapacity bytes
        int32_t length = 0;
        bool active = false;                    // the owner's PES packet under way is gathered
        const VideoScanState* owner = nullptr;  // the stream the buffer belongs to; null while free
        int32_t ownerPesPackets = 0;            // PES packets gathered for the owner since it took the buffer
        int32_t othersPesPackets = 0;           // PES starts of other streams refused since the owner's last one
        VideoAnalyser analyser = nullptr;
        void Stop() {
            active = false;
            length = 0;
        }
    };

    Gathering* VideoGathering(uint16_t streamType);
    VideoScanState* VideoState(const AnalysedStream& stream);
    void TakePesStart(const uint8_t* packet, int32_t payloadStart, const AnalysedStream& stream, StreamFindings& found);
    void TakeVideoPesStart(Gathering& gathering, VideoScanState& state, StreamFindings& found, const uint8_t* packet,
                           int32_t payloadStart);
    static void EndPes(Gathering& gathering, const VideoScanState& state, const StreamFindings& found);
    static bool TakeTurn(Gathering& gathering, const VideoScanState& state);
    static void Append(Gathering& gathering, const uint8_t* packet, int32_t payloadStart);

    VideoWorkspace workspace_;
    VideoScanState videoStates_[kVideoStatePrograms][kVideoStateStreams];
    Gathering mpeg2_;
    Gathering h264_;
};

}  // namespace kelvane
