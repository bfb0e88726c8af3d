// The reception record of a PSI PID of the catalogue (PAT, SDT, PMT PIDs):
// the sections dropped there for a bad CRC_32.
#pragma once

// The C view of kelvane.h first, before any header that includes it too.
#include "shell/c_view.h"

#include <cstdint>

#include "catalog/psi_collector.h"

namespace kelvane {

// Fills reception for pid (only sectionsBadCrc counts there) and returns
// true when pid is a PSI PID of the catalogue that psi collected; false,
// reception untouched, otherwise.
bool PsiReception(const PsiCollector& psi, int32_t pid, KelvaneReception& reception);

}  // namespace kelvane
