#include "esinfo/analysers.h"

namespace kelvane {

HRESULT AnalyseMpeg2Video(ProgramCatalog*, const uint8_t*, int32_t, int32_t, int32_t, int32_t) {
    return E_FAIL;
}

}  // namespace kelvane
