// The extractor object the host creates through the library's exported
// DllGetClassObject, released when the handle goes.
#pragma once

#include <kelvane/kelvane.h>

#include <memory>

namespace kelvane::cli {

struct ReleaseInterface {
    void operator()(IUnknown* object) const { object->Release(); }
};

using ExtractorHandle = std::unique_ptr<IKelvane, ReleaseInterface>;

// Gets the class factory and creates one extractor object. Throws CliError.
ExtractorHandle CreateExtractor();

}  // namespace kelvane::cli
