#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cwchar>
#include <string>

#include "platform/input_file.h"
#include "support/ts_writer.h"
#include "tsfile/open_file.h"
#include "tsfile/packet_probe.h"

namespace kelvane {
namespace {

using test::Bytes;
using test::TempTsFile;

struct Target {
    wchar_t path[kPathCapacity];
    InputFile file;
    int64_t fileSize = 0;

    Target() { std::wmemset(path, L'#', kPathCapacity); }
    HRESULT Open(const wchar_t* p) { return OpenTransportFile(p, path, file, fileSize); }
};

// A missing file under /tmp whose path has exactly length characters.
std::wstring PathOfLength(size_t length) {
    std::wstring p = L"/tmp/kelvane-missing-";
    p.resize(length, L'x');
    return p;
}

TEST(OpenFile, RefusesPathsItCannotOpen) {
    const std::wstring at260 = PathOfLength(260);
    const std::wstring at261 = PathOfLength(261);
    const std::wstring at4000 = PathOfLength(4000);
    const std::wstring directory = L"/tmp";
    struct Case {
        const char* name;
        const wchar_t* path;
        HRESULT result;
        bool pathStored;
    };
    const Case cases[] = {
        {"null", nullptr, E_FAIL, false},
        {"empty", L"", E_FAIL, false},
        {"directory", directory.c_str(), E_FAIL, true},
        {"missing, 260 characters", at260.c_str(), E_FAIL, true},
        {"261 characters", at261.c_str(), E_PATH_TOO_LONG, false},
        {"4000 characters", at4000.c_str(), E_PATH_TOO_LONG, false},
    };
    for (const Case& c : cases) {
        Target t;
        t.fileSize = 1234;
        EXPECT_EQ(t.Open(c.path), c.result) << c.name;
        EXPECT_EQ(t.fileSize, 1234) << c.name;
        EXPECT_FALSE(t.file.IsOpen()) << c.name;
        EXPECT_FALSE(t.file.Failed()) << c.name;
        if (c.pathStored) {
            EXPECT_EQ(std::wstring(t.path), std::wstring(c.path)) << c.name;
        } else {
            EXPECT_EQ(t.path[0], L'#') << c.name;
            EXPECT_EQ(t.path[kPathCapacity - 1], L'#') << c.name;
        }
    }
    EXPECT_EQ(static_cast<uint32_t>(E_PATH_TOO_LONG), 0x800700CEu);
}

TEST(OpenFile, MeasuresTheFileAndLeavesItAtTheStart) {
    Bytes bytes(5000, 0x47);
    bytes[0] = 0x12;
    const TempTsFile temp(bytes);
    Target t;
    ASSERT_EQ(t.Open(temp.widePath().c_str()), S_OK);
    EXPECT_EQ(std::wstring(t.path), temp.widePath());
    EXPECT_EQ(t.fileSize, 5000);
    EXPECT_TRUE(t.file.Good());
    EXPECT_EQ(t.file.Tell(), 0);
    uint8_t first = 0;
    ASSERT_EQ(t.file.Read(&first, 1), 1);
    EXPECT_EQ(first, 0x12);
}

TEST(OpenFile, SizesOfFourGigabytesAndMoreAreExact) {
    const TempTsFile temp(Bytes{});
    const int64_t size = (int64_t{4} << 30) + 188;
    const int fd = ::open(temp.path().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool sparse = ::ftruncate(fd, size) == 0;
    ::close(fd);
    if (!sparse) {
        GTEST_SKIP() << "no sparse files here";
    }
    Target t;
    ASSERT_EQ(t.Open(temp.widePath().c_str()), S_OK);
    EXPECT_EQ(t.fileSize, size);
}

// A second open keeps the first file, reports success as before, and leaves
// the stream failed so that the next probe finds no packets.
TEST(OpenFile, SecondOpenKeepsTheFirstFileAndFailsTheStream) {
    test::TsWriter ts;
    ts.Null(20);
    const TempTsFile first(ts.bytes());
    const TempTsFile second(ts.bytes());
    Target t;
    ASSERT_EQ(t.Open(first.widePath().c_str()), S_OK);
    ASSERT_EQ(t.Open(second.widePath().c_str()), S_OK);
    EXPECT_EQ(std::wstring(t.path), second.widePath());
    EXPECT_EQ(t.fileSize, -1);
    EXPECT_TRUE(t.file.IsOpen());
    EXPECT_TRUE(t.file.Failed());
    int32_t dataStart = 0;
    int32_t packetExtra = 0;
    EXPECT_FALSE(ProbePacketSize(t.file, dataStart, packetExtra));
}

}  // namespace
}  // namespace kelvane
