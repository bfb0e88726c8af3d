// One call of IKelvane's GetNextSubtitle and what it handed over: the one
// place the host declares its out-arguments.
#pragma once

#include <kelvane/kelvane.h>

#include <cstdint>

namespace kelvane::cli {

struct NextSubtitle {
    HRESULT result = E_FAIL;
    uint32_t pid = 0;
    int32_t timeMs = 0;
    uint8_t pageTimeOut = 0;  // written only when the data held a page composition
    uint32_t pageCleared = 1;
    uint32_t* bitmap = nullptr;  // the library's page, valid until the next call
    int32_t width = 0;
    int32_t height = 0;
    int32_t progress = 0;  // per mille of the file
};

NextSubtitle ReadNextSubtitle(IKelvane& extractor);

}  // namespace kelvane::cli
