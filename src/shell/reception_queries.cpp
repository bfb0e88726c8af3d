// IKelvane3's reception counters of a PID.
// The C view of kelvane.h first (shell/c_view.h).
#include "shell/kelvane_obj.h"

namespace kelvane {

HRESULT CKelvaneObj::GetReception(int32_t, KelvaneReception* reception) const {
    if (reception == nullptr) return E_POINTER;
    return E_NOTIMPL;
}

}  // namespace kelvane
