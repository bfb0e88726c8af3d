// The scan's chunk walk over arbitrary chunks into the extractor object's
// catalogue, then every catalogue query of the object. The second byte
// picks the packet size the scan driver would have probed (the first, once
// a scan mode, is skipped so that the corpus keeps its layout); each record
// after them is one chunk.
#include "shell/kelvane_obj.h"

#include <cstdint>
#include <vector>

#include "catalogue_invariants.h"
#include "fuzz_input.h"
#include "tsfile/scan_driver.h"

namespace {

constexpr int32_t kPacketSizes[] = {188, 192, 204, 208};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelvane::fuzz::FuzzInput input(data, size);
    input.Byte();
    const uint8_t packetChoice = input.Byte();

    void* out = nullptr;
    if (kelvane::CreateKelvaneObject(&IID_IKelvane, &out) != S_OK) __builtin_trap();
    IKelvane* object = static_cast<IKelvane*>(out);
    kelvane::CKelvaneObj& inner = *kelvane::CKelvaneObj::From(object);
    const int32_t packetSize = kPacketSizes[packetChoice % std::size(kPacketSizes)];

    const uint8_t* record = nullptr;
    size_t length = 0;
    while (input.NextRecord(record, length) && !inner.catalogueScan->Complete()) {
        // A copy of exactly the chunk's size, so any read past it is caught.
        std::vector<uint8_t> chunk(record, record + length);
        kelvane::ScanChunk(*inner.catalogueScan, inner.recordingSpan, chunk.data(), static_cast<int32_t>(chunk.size()),
                           packetSize);
    }
    kelvane::fuzz::CheckedCatalogue(object);
    object->lpVtbl->Release(object);
    return 0;
}
