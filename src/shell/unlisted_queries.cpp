// IKelvane3's PIDs that carry subtitles without a PMT that lists them, and
// IKelvane4's programs whose PMT the PAT does not list.
// The C view of kelvane.h first (shell/c_view.h).
#include "shell/kelvane_obj.h"

namespace kelvane {

HRESULT CKelvaneObj::GetUnlistedStreamCount(int32_t* count) const {
    if (count == nullptr) return E_POINTER;
    *count = catalogueScan->Unlisted().Count(*catalog);
    return S_OK;
}

HRESULT CKelvaneObj::GetUnlistedStream(int32_t index, KelvaneUnlistedStream* stream) const {
    if (stream == nullptr) return E_POINTER;
    const UnlistedStream* found = catalogueScan->Unlisted().At(index, *catalog);
    if (found == nullptr) return E_INVALIDARG;
    KelvaneUnlistedStream answer{};
    answer.pid = found->pid;
    answer.kind =
        found->kind == UnlistedKind::DvbSubtitles ? KELVANE_UNLISTED_DVB_SUBTITLES : KELVANE_UNLISTED_TELETEXT;
    answer.dataIdentifier = found->dataIdentifier;
    answer.pageId = found->pageId;
    answer.reserved = 0;
    answer.pesPackets = found->pesPackets;
    *stream = answer;
    return S_OK;
}

HRESULT CKelvaneObj::GetUnlistedProgramCount(int32_t* count) const {
    if (count == nullptr) return E_POINTER;
    *count = catalogueScan->UnlistedProgramCount();
    return S_OK;
}

HRESULT CKelvaneObj::GetUnlistedProgram(int32_t index, KelvaneUnlistedProgram* program) const {
    if (program == nullptr) return E_POINTER;
    const KelvaneUnlistedProgram* found = catalogueScan->UnlistedProgram(index);
    if (found == nullptr) return E_INVALIDARG;
    *program = *found;
    return S_OK;
}

}  // namespace kelvane
