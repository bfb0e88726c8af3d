// One call of GetNextSubtitle and what it wrote into its out-arguments, for
// the suites, the fuzzers and the benchmarks: the one place they declare
// them. Works with either view of the public header, the one the program
// includes.
#pragma once

#include <cstdint>

#include "kelvane/kelvane_types.h"

namespace kelvane::test {

// The out-arguments as the call left them; a test that wants to see which
// ones were written sets marks in them before the call.
struct NextSubtitle {
    HRESULT result = E_FAIL;
    uint32_t pid = 0;
    int32_t timeMs = 0;
    uint8_t pageTimeOut = 0;  // written only when the data held a page composition
    uint32_t pageCleared = 0;
    uint32_t* bitmap = nullptr;  // the library's page, valid until the next call
    int32_t width = 0;
    int32_t height = 0;
    int32_t progress = 0;  // per mille of the file
};

// Whether Kelvane is the C view's IKelvane, called through its method table.
template <typename Kelvane>
inline constexpr bool kMethodTableView = requires(Kelvane* k) {
    k->lpVtbl;
};

// GetNextSubtitle once on kelvane: IKelvane or IKelvane2 of the C++ view, or
// IKelvane of the C view. The two ignored arguments are null. methodTable is
// part of the instance's name: the two views' types are both named IKelvane,
// and their instances must not share one symbol.
template <typename Kelvane, bool methodTable = kMethodTableView<Kelvane>>
NextSubtitle ReadNextSubtitle(Kelvane* kelvane, NextSubtitle marks = {}) {
    NextSubtitle out = marks;
    if constexpr (methodTable) {
        out.result =
            kelvane->lpVtbl->GetNextSubtitle(kelvane, &out.pid, nullptr, nullptr, &out.timeMs, &out.pageTimeOut,
                                             &out.pageCleared, &out.bitmap, &out.width, &out.height, &out.progress);
    } else {
        out.result = kelvane->GetNextSubtitle(&out.pid, nullptr, nullptr, &out.timeMs, &out.pageTimeOut,
                                              &out.pageCleared, &out.bitmap, &out.width, &out.height, &out.progress);
    }
    return out;
}

}  // namespace kelvane::test
