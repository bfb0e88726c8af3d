#include "platform/tick_count.h"

#include <windows.h>

namespace kelvane {

uint32_t GetTickCountMs() { return GetTickCount(); }

}  // namespace kelvane
