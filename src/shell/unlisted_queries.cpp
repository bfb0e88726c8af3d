// IKelvane3's PIDs that carry subtitles without a PMT that lists them.
// The C view of kelvane.h first (shell/c_view.h).
#include "shell/kelvane_obj.h"

namespace kelvane {

HRESULT CKelvaneObj::GetUnlistedStreamCount(int32_t* count) const {
    if (count == nullptr) return E_POINTER;
    return E_NOTIMPL;
}

HRESULT CKelvaneObj::GetUnlistedStream(int32_t, KelvaneUnlistedStream* stream) const {
    if (stream == nullptr) return E_POINTER;
    return E_NOTIMPL;
}

}  // namespace kelvane
