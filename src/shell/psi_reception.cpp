#include "shell/psi_reception.h"

namespace kelvane {

bool PsiReception(const PsiCollector& psi, int32_t pid, KelvaneReception& reception) {
    if (pid < 0 || pid > 0x1FFF) return false;
    uint32_t badCrc = 0;
    if (!psi.SectionsBadCrc(static_cast<uint16_t>(pid), badCrc)) return false;
    reception = KelvaneReception{};
    reception.sectionsBadCrc = badCrc;
    return true;
}

}  // namespace kelvane
