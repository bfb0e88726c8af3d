// Reads the catalogue of a scanned file through the query methods.
#pragma once

#include "input/catalogue.h"

namespace kelvane::cli {

// Fills `catalogue` (all but scanResult) from the extractor's queries, in
// the calling order a host uses. Returns S_OK, or the first failing query's
// result (what was read before it stays in `catalogue`).
HRESULT ReadCatalogue(IKelvane& extractor, Catalogue& catalogue);

}  // namespace kelvane::cli
