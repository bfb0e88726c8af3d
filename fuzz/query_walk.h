// Every catalogue query of IKelvane (slots 8 to 18) for every index the
// counts report, and for indices just outside them; traps when a query
// answers differently from what its count promised.
#pragma once

#include "shell/c_view.h"

#include <cstdint>
#include <vector>

namespace kelvane::fuzz {

std::vector<uint16_t> WalkCatalogue(IKelvane* object);

}  // namespace kelvane::fuzz
