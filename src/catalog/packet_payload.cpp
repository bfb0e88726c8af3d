#include "catalog/packet_payload.h"

#include "catalog/analysed_stream.h"
#include "catalog/program_catalog.h"
#include "catalog/video_accumulation.h"
#include "esinfo/analysers.h"
#include "ts/pes_header.h"

namespace kelvane {

namespace {

void DispatchPesStart(ProgramCatalog& catalog, StreamEntry& stream, const uint8_t* buffer, int32_t payloadStart,
                      int32_t packetEnd, int32_t programIndex, int32_t streamIndex) {
    if (stream.streamType == KELVANE_STREAM_TYPE_PRIVATE_DATA &&
        stream.impliedStreamType == KELVANE_STREAM_TYPE_AC3_AUDIO)
        stream.streamType = KELVANE_STREAM_TYPE_AC3_AUDIO;
    switch (stream.streamType) {
    case KELVANE_STREAM_TYPE_MPEG1_AUDIO:
    case KELVANE_STREAM_TYPE_MPEG2_AUDIO: AnalyseMpegAudio(stream, buffer, payloadStart, packetEnd); return;
    case KELVANE_STREAM_TYPE_AC3_AUDIO: AnalyseAc3(stream, buffer, payloadStart, packetEnd); return;
    case KELVANE_STREAM_TYPE_LATM_AUDIO: AnalyseLatm(stream, buffer, payloadStart, packetEnd); return;
    default: break;
    }
    // Video analysis state exists only for the first 20 programs and their
    // first 50 streams; other video streams are not analysed.
    VideoKind kind;
    if (FindVideoKind(catalog, stream.streamType, &kind) && AnalysedVideoState(&catalog, programIndex, streamIndex))
        AnalyseVideoPesStart(catalog, kind, buffer, payloadStart, packetEnd, programIndex, streamIndex);
}

HRESULT ParseAnalysisMode(const uint8_t* buffer, ProgramCatalog& catalog, int32_t packetOffset, int32_t programIndex,
                          int32_t streamIndex) {
    // A stream position outside the catalogue is not analysed.
    StreamEntry* entry = AnalysedStream(&catalog, programIndex, streamIndex);
    if (entry == nullptr) return E_FAIL;
    const uint8_t* packet = buffer + packetOffset;
    int32_t packetEnd = packetOffset + kTransportPacketSize;
    TransportPayload payload = ReadTransportPayload(packet);
    if (!payload.present) return E_FAIL;
    StreamEntry& stream = *entry;
    if (!payload.unitStart) {
        VideoKind kind;
        if (FindVideoKind(catalog, stream.streamType, &kind) && AnalysedVideoState(&catalog, programIndex, streamIndex))
            AppendVideoPayload(kind, buffer, packetOffset + payload.start, packetEnd);
        return S_OK;
    }
    const PesStart pes = ReadPesStart(packet, payload.start);
    if (pes.kind == PesHeaderKind::NotPes) return S_OK;
    if (pes.kind == PesHeaderKind::Rejected) return E_FAIL;
    if (!stream.firstPtsValid && pes.ptsPresent) {
        stream.firstPts = pes.pts;
        stream.firstPtsValid = true;
    }
    DispatchPesStart(catalog, stream, buffer, packetOffset + pes.payloadStart, packetEnd, programIndex, streamIndex);
    return S_OK;
}

}  // namespace

HRESULT ParsePacketPayload(const uint8_t* buffer, ProgramCatalog* catalog, int32_t packetOffset, int32_t programIndex,
                           int32_t streamIndex) {
    if (buffer == nullptr || packetOffset < 0 || catalog == nullptr) return E_FAIL;
    return ParseAnalysisMode(buffer, *catalog, packetOffset, programIndex, streamIndex);
}

}  // namespace kelvane
