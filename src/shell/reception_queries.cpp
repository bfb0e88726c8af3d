// IKelvane3's reception counters of a PID.
// The C view of kelvane.h first (shell/c_view.h).
#include "shell/kelvane_obj.h"
#include "shell/psi_reception.h"

namespace kelvane {

HRESULT CKelvaneObj::GetReception(int32_t pid, KelvaneReception* reception) const {
    if (reception == nullptr) return E_POINTER;
    if (PsiReception(*catalog, pid, *reception)) return S_OK;
    return E_NOTIMPL;
}

}  // namespace kelvane
