// The module lock count: live factories and extractor objects hold it above
// 0, so DllCanUnloadNow answers S_FALSE while any of them lives.
#pragma once

#include <cstdint>

namespace kelvane {

void LockModule();
void UnlockModule();
int32_t ModuleLockCount();

}  // namespace kelvane
