#include "esinfo/stream_analysis.h"

#include <cstring>

#include "esinfo/analysers.h"
#include "ts/pes_header.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

// The type the stream is analysed as: what the analysis found, else what
// the PMT declares.
uint16_t AnalysedType(const AnalysedStream& stream, const StreamFindings& found) {
    return found.streamType != 0 ? found.streamType : stream.streamType;
}

}  // namespace

StreamAnalysis::StreamAnalysis() {
    mpeg2_.bytes.reset(new uint8_t[kGatherCapacity]());
    mpeg2_.analyser = AnalyseMpeg2Video;
    h264_.bytes.reset(new uint8_t[kGatherCapacity]());
    h264_.analyser = AnalyseH264Video;
}

StreamAnalysis::Gathering* StreamAnalysis::VideoGathering(uint16_t streamType) {
    if (streamType == KELVANE_STREAM_TYPE_MPEG1_VIDEO || streamType == KELVANE_STREAM_TYPE_MPEG2_VIDEO) return &mpeg2_;
    if (streamType == KELVANE_STREAM_TYPE_H264_VIDEO) return &h264_;
    return nullptr;
}

VideoScanState* StreamAnalysis::VideoState(const AnalysedStream& stream) {
    if (stream.programIndex < 0 || stream.programIndex >= kVideoStatePrograms || stream.streamIndex < 0 ||
        stream.streamIndex >= kVideoStateStreams)
        return nullptr;
    return &videoStates_[stream.programIndex][stream.streamIndex];
}

void StreamAnalysis::TakePacket(const uint8_t* packet, const AnalysedStream& stream, StreamFindings& found) {
    const TransportPayload payload = ReadTransportPayload(packet);
    if (!payload.present) return;
    if (!payload.unitStart) {
        Gathering* gathering = VideoGathering(AnalysedType(stream, found));
        const VideoScanState* state = VideoState(stream);
        if (gathering != nullptr && state != nullptr && gathering->owner == state)
            Append(*gathering, packet, payload.start);
        return;
    }
    const PesStart pes = ReadPesStart(packet, payload.start);
    if (pes.kind != PesHeaderKind::Accepted) return;
    if (!found.firstPtsValid && pes.ptsPresent) {
        found.firstPts = pes.pts;
        found.firstPtsValid = true;
    }
    TakePesStart(packet, pes.payloadStart, stream, found);
}

void StreamAnalysis::TakePesStart(const uint8_t* packet, int32_t payloadStart, const AnalysedStream& stream,
                                  StreamFindings& found) {
    if (stream.streamType == KELVANE_STREAM_TYPE_PRIVATE_DATA &&
        stream.impliedStreamType == KELVANE_STREAM_TYPE_AC3_AUDIO)
        found.streamType = KELVANE_STREAM_TYPE_AC3_AUDIO;
    const uint16_t type = AnalysedType(stream, found);
    switch (type) {
    case KELVANE_STREAM_TYPE_MPEG1_AUDIO:
    case KELVANE_STREAM_TYPE_MPEG2_AUDIO: AnalyseMpegAudio(found, packet, payloadStart, kTransportPacketSize); return;
    case KELVANE_STREAM_TYPE_AC3_AUDIO: AnalyseAc3(found, packet, payloadStart, kTransportPacketSize); return;
    case KELVANE_STREAM_TYPE_LATM_AUDIO: AnalyseLatm(found, packet, payloadStart, kTransportPacketSize); return;
    default: break;
    }
    Gathering* gathering = VideoGathering(type);
    VideoScanState* state = VideoState(stream);
    if (gathering != nullptr && state != nullptr) TakeVideoPesStart(*gathering, *state, found, packet, payloadStart);
}

// The owner's PES packet gathered so far has ended: its payload goes to the
// analyser, then the new one's first bytes; while neither completes the
// details, the new PES packet is gathered, when the buffer is the stream's
// or can be taken.
void StreamAnalysis::TakeVideoPesStart(Gathering& gathering, VideoScanState& state, StreamFindings& found,
                                       const uint8_t* packet, int32_t payloadStart) {
    if (gathering.owner == &state && gathering.active && gathering.length > 0) {
        const bool stop = gathering.analyser(workspace_, found, state, gathering.bytes.get(), 0, gathering.length);
        gathering.length = 0;
        if (stop) {
            EndPes(gathering, state, found);
            return;
        }
    }
    if (gathering.analyser(workspace_, found, state, packet, payloadStart, kTransportPacketSize) ||
        found.detailsComplete) {
        EndPes(gathering, state, found);
        return;
    }
    if (!TakeTurn(gathering, state)) return;
    const int32_t size = kTransportPacketSize - payloadStart;
    std::memcpy(gathering.bytes.get(), packet + payloadStart, static_cast<size_t>(size));
    gathering.length = size;
    gathering.active = true;
    ++gathering.ownerPesPackets;
    gathering.othersPesPackets = 0;
}

// Nothing more is gathered for the stream's PES packet under way; a stream
// whose details are complete is fed no more, and gives the buffer up.
void StreamAnalysis::EndPes(Gathering& gathering, const VideoScanState& state, const StreamFindings& found) {
    if (gathering.owner != &state) return;
    gathering.Stop();
    if (!found.detailsComplete) return;
    gathering.owner = nullptr;
    gathering.ownerPesPackets = 0;
    gathering.othersPesPackets = 0;
}

// True when the buffer is the stream's, or free, or its owner's turn is
// over; the stream then owns it. A refused PES start counts against the
// owner's turn.
bool StreamAnalysis::TakeTurn(Gathering& gathering, const VideoScanState& state) {
    if (gathering.owner == &state) return true;
    if (gathering.owner != nullptr && gathering.ownerPesPackets < Gathering::kTurnPesPackets &&
        gathering.othersPesPackets < Gathering::kTurnPesPackets) {
        ++gathering.othersPesPackets;
        return false;
    }
    gathering.Stop();
    gathering.owner = &state;
    gathering.ownerPesPackets = 0;
    gathering.othersPesPackets = 0;
    return true;
}

// A continuation packet: while gathering, its payload is appended; a payload
// that would not fit ends the gathering and is dropped.
void StreamAnalysis::Append(Gathering& gathering, const uint8_t* packet, int32_t payloadStart) {
    if (!gathering.active) return;
    const int32_t size = kTransportPacketSize - payloadStart;
    if (size > kGatherCapacity - gathering.length) {
        gathering.Stop();
        return;
    }
    std::memcpy(gathering.bytes.get() + gathering.length, packet + payloadStart, static_cast<size_t>(size));
    gathering.length += size;
}

}  // namespace kelvane
