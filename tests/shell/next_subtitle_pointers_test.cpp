// GetNextSubtitle through its slot with a null out pointer: E_POINTER
// before anything is read or changed, whichever pointer it is.
#include <gtest/gtest.h>

#include "dvbsub/segment_builder.h"
#include "shell_test_support.h"
#include "support/ts_writer.h"

namespace kelvane {
namespace {

using test::HeldObject;

constexpr uint16_t kPid = 0x103;

struct Outputs {
    uint32_t pid = 0xAAAA;
    int32_t timeMs = -7;
    uint8_t pageTimeOut = 0xEE;
    uint32_t cleared = 0xBBBB;
    uint32_t* bitmap = nullptr;
    int32_t width = -8;
    int32_t height = -9;
    int32_t progress = -10;
    bool operator==(const Outputs&) const = default;
};

HRESULT Next(const HeldObject& object, Outputs& out, int nullArgument) {
    const auto given = [&](auto* pointer, int argument) { return argument == nullArgument ? nullptr : pointer; };
    return object.slots().GetNextSubtitle(object.get(), given(&out.pid, 1), nullptr, nullptr, given(&out.timeMs, 4),
                                          given(&out.pageTimeOut, 5), given(&out.cleared, 6), given(&out.bitmap, 7),
                                          given(&out.width, 8), given(&out.height, 9), given(&out.progress, 10));
}

TEST(NextSubtitlePointers, AnyNullOutPointerGivesEPointerAndChangesNothing) {
    test::TsWriter ts;
    ts.Null(2);
    ts.Pes(kPid,
           test::PesPacket(0xBD, test::PesData({test::PageCompositionSegment({}, 9), test::EndOfDisplaySet()}), 90000));
    const test::TempTsFile file(ts.bytes());
    HeldObject object;
    ASSERT_EQ(object.slots().OpenFile(object.get(), file.widePath().c_str()), S_OK);
    // Too few packets for the size probe: reading starts at offset 0.
    ASSERT_EQ(object.slots().ScanFile(object.get()), E_NO_PACKET_SYNC);
    StreamEntry stream;
    stream.pid = kPid;
    stream.subtitling.push_back(SubtitlingEntry{{'e', 'n', 'g', 0}, 0x10, test::kPage, test::kPage});
    ProgramEntry program;
    program.streams.push_back(stream);
    *object.inner().catalog = ProgramCatalog(CatalogRecords{{}, {program}, {}});
    ASSERT_EQ(object.slots().AddSubtitleStream(object.get(), kPid, 0, 0), S_OK);

    for (int argument : {1, 4, 5, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE(argument);
        Outputs out;
        EXPECT_EQ(Next(object, out, argument), E_POINTER);
        EXPECT_EQ(out, Outputs{});
        EXPECT_EQ(object.inner().readPosition, 0);
        EXPECT_EQ(object.inner().subtitleChannels[0].assembler, nullptr);
    }
    // The ignored arguments 2 and 3 may be null; the first packet is still
    // the first one read.
    Outputs out;
    ASSERT_EQ(Next(object, out, 0), S_OK);
    EXPECT_EQ(out.pid, kPid);
    EXPECT_EQ(out.pageTimeOut, 9);
    EXPECT_EQ(out.timeMs, 0);
    EXPECT_NE(out.bitmap, nullptr);
}

}  // namespace
}  // namespace kelvane
