// service_description_section (EN 300 468 5.2.3) and its
// service_descriptor (6.2.33).
#include "catalog/catalog_limits.h"
#include "catalog/psi_tables.h"

namespace kelvane {

namespace {

constexpr uint8_t kServiceDescriptorTag = 0x48;
constexpr int32_t kNameCapacity = 100;

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

void ParseSdt(const SectionView& sdt, std::vector<ServiceEntry>& services) {
    // The service loop: the section minus its 11-byte header and CRC_32.
    ByteReader section = sdt.From(11);
    const int32_t loopLength = sdt.length - 15;
    // A service is read only when its 5-byte header is stored.
    for (int32_t pos = 0; pos < loopLength && section.Holds(pos, 5);) {
        const uint16_t serviceId = section.U16(pos);
        const int32_t descriptorsLoopLength = section.U16(pos + 3) & 0x0FFF;
        const int32_t descriptors = pos + 5;
        for (int32_t walked = 0; walked < descriptorsLoopLength && section.Holds(descriptors + walked, 2);) {
            const int32_t descriptor = descriptors + walked;
            const uint8_t tag = section.U8(descriptor);
            const uint8_t length = section.U8(descriptor + 1);
            if (tag == kServiceDescriptorTag && services.size() < kMaxServices)
                AddService(section.Sub(descriptor + 2, length), serviceId, services);
            walked += length + 2;
        }
        pos += descriptorsLoopLength + 5;
    }
}

// body is the descriptor's body, cut to the stored section: names whose
// lengths reach past it keep the bytes that are there.
void AddService(ByteReader body, uint16_t serviceId, std::vector<ServiceEntry>& services) {
    ServiceEntry service;
    service.serviceId = serviceId;
    const int32_t providerNameLength = body.U8(1);
    body.CopyTo(service.providerName, 2, Min(providerNameLength, kNameCapacity));
    const int32_t serviceNameAt = 2 + providerNameLength;
    if (body.Holds(serviceNameAt, 1)) {
        const int32_t serviceNameLength = body.U8(serviceNameAt);
        body.CopyTo(service.serviceName, serviceNameAt + 1, Min(serviceNameLength, kNameCapacity));
    }
    services.push_back(service);
}

}  // namespace kelvane
