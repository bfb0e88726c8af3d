// IKelvane4's queries: the recording's clock as the scan saw it, and the
// stream_type that a stream's descriptors name.
// The C view of kelvane.h first (shell/c_view.h).
#include "shell/kelvane_obj.h"

namespace kelvane {

HRESULT CKelvaneObj::GetRecordingSpan(KelvaneRecordingSpan* span) const {
    if (span == nullptr) return E_POINTER;
    if (!scanned) return E_NOT_SCANNED;
    const RecordingSpan& seen = recordingSpan;
    KelvaneRecordingSpan answer{};
    answer.pcrFound = seen.PcrFound() ? 1 : 0;
    answer.pcrPid = seen.PcrPid();
    answer.firstPcr = seen.FirstPcr();
    answer.lastPcr = seen.LastPcr();
    answer.ptsFound = seen.PtsFound() ? 1 : 0;
    answer.earliestPts = seen.EarliestPts();
    answer.latestPts = seen.LatestPts();
    answer.reserved = 0;
    *span = answer;
    return S_OK;
}

HRESULT CKelvaneObj::GetDescribedStreamType(int32_t program, int32_t stream, int32_t* streamType) const {
    if (streamType == nullptr) return E_POINTER;
    if (!HasStream(program, stream)) return E_INVALIDARG;
    const StreamEntry& entry = catalog->Stream(program, stream);
    *streamType = static_cast<int32_t>(entry.impliedStreamType != 0 ? entry.impliedStreamType : entry.streamType);
    return S_OK;
}

}  // namespace kelvane
