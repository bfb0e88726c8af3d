// IKelvane3's reception counters of a PID.
// The C view of kelvane.h first (shell/c_view.h).
#include "shell/kelvane_obj.h"
#include "shell/psi_reception.h"

namespace kelvane {

namespace {

const SubtitleChannel* ChannelOf(const std::vector<SubtitleChannel>& channels, int32_t pid) {
    for (const SubtitleChannel& channel : channels) {
        if (channel.pid == pid) return &channel;
    }
    return nullptr;
}

// The counts of the channel that receives the PID's packets: the first one
// registered with it.
KelvaneReception FromChannel(const SubtitleChannel& channel) {
    const ReceptionCounters counted = channel.Reception();
    KelvaneReception out{};
    out.packets = counted.packets;
    out.continuityErrors = counted.continuityErrors;
    out.pesDamaged = counted.pesDamaged;
    out.segmentsBadLength = counted.segments.badLength;
    out.segmentsUnknownType = counted.segments.unknownType;
    out.segmentsCut = counted.segments.cut;
    out.segmentsDropped = counted.segments.Total();
    return out;
}

}  // namespace

HRESULT CKelvaneObj::GetReception(int32_t pid, KelvaneReception* reception) const {
    if (reception == nullptr) return E_POINTER;
    if (const SubtitleChannel* channel = ChannelOf(subtitleChannels, pid)) {
        *reception = FromChannel(*channel);
        return S_OK;
    }
    if (PsiReception(catalogueScan->Psi(), pid, *reception)) return S_OK;
    return E_INVALIDARG;
}

}  // namespace kelvane
