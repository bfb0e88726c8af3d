// IKelvane3 GetReception for the PSI PIDs of a scanned recording: the
// sections dropped there for a bad CRC_32.
#include <gtest/gtest.h>

#include <cstring>

#include "shell_test_support.h"
#include "support/ts_writer.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::HeldObject;
using test::TempTsFile;
using test::TsWriter;

// A recording whose first PMT and first SDT have a flipped bit, each
// followed by a good repeat.
Bytes DamagedRecording() {
    TsWriter ts;
    ts.Section(0, test::PatSection(1, {{0, 0x10}, {1, 0x100}}));
    Bytes pmt = test::PmtSection(1, 0x102, {{0x06, 0x102, test::SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}});
    Bytes damagedPmt = pmt;
    damagedPmt[14] ^= 0x01;
    Bytes sdt = test::SdtSection(1, 1, {{1, test::ServiceDescriptor(1, test::TextBytes("P"), test::TextBytes("S"))}});
    Bytes damagedSdt = sdt;
    damagedSdt[12] ^= 0x80;
    ts.Section(0x11, damagedSdt);
    ts.Section(0x100, damagedPmt);
    ts.Section(0x11, sdt);
    ts.Section(0x100, pmt);
    while (ts.packetCount() < 1000) ts.Null();
    return ts.bytes();
}

TEST(PsiReception, BadCrcCountsOfThePsiPids) {
    TempTsFile file(DamagedRecording());
    HeldObject object;
    ASSERT_EQ(object->lpVtbl->OpenFile(object.get(), file.widePath().c_str()), S_OK);
    object->lpVtbl->ScanFile(object.get());
    void* out = nullptr;
    ASSERT_EQ(object->lpVtbl->QueryInterface(object.get(), &IID_IKelvane3, &out), S_OK);
    IKelvane3* extractor3 = static_cast<IKelvane3*>(out);
    struct Case {
        int32_t pid;
        uint32_t sectionsBadCrc;
    };
    for (const Case& c : {Case{0x00, 0}, Case{0x11, 1}, Case{0x100, 1}}) {
        SCOPED_TRACE(c.pid);
        KelvaneReception reception;
        std::memset(&reception, 0xEE, sizeof reception);
        ASSERT_EQ(extractor3->lpVtbl->GetReception(extractor3, c.pid, &reception), S_OK);
        EXPECT_EQ(reception.sectionsBadCrc, c.sectionsBadCrc);
        EXPECT_EQ(reception.packets, 0u);
    }
    EXPECT_EQ(extractor3->lpVtbl->GetReception(extractor3, 0, nullptr), E_POINTER);
    // The network PID is no PSI PID of the catalogue.
    KelvaneReception reception{};
    EXPECT_NE(extractor3->lpVtbl->GetReception(extractor3, 0x10, &reception), S_OK);
    object->lpVtbl->Release(object.get());  // the reference QueryInterface gave
}

}  // namespace
}  // namespace kelvane
