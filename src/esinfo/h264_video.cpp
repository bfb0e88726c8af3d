#include "esinfo/analysers.h"

namespace kelvane {

HRESULT AnalyseH264Video(ProgramCatalog*, const uint8_t*, int32_t, int32_t, int32_t, int32_t) {
    return E_FAIL;
}

}  // namespace kelvane
