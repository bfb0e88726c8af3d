#include "esinfo/analysers.h"

namespace kelvane {

HRESULT AnalyseMpegAudio(ProgramCatalog*, const uint8_t*, int32_t, int32_t, int32_t, int32_t) {
    return E_FAIL;
}

}  // namespace kelvane
