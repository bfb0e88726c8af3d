#include "esinfo/analysers.h"

namespace kelvane {

HRESULT AnalyseAc3(ProgramCatalog*, const uint8_t*, int32_t, int32_t, int32_t, int32_t) {
    return E_FAIL;
}

}  // namespace kelvane
