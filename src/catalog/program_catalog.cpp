#include "catalog/program_catalog.h"

namespace kelvane {

ProgramCatalog::ProgramCatalog()
    : nalBuffer(new uint8_t[kNalBufferCapacity]()),
      h264Accumulation(new uint8_t[kAccumulationCapacity]()),
      mpeg2Accumulation(new uint8_t[kAccumulationCapacity]()) {}

}  // namespace kelvane
