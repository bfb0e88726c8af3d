#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#endif

#include <climits>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>

#include "kelvane/kelvane_types.h"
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
    FileOpened Open(const wchar_t* p) { return OpenTransportFile(p, path, file, fileSize); }
};

// A missing file under /tmp whose path has exactly length characters,
// the ones after the prefix all fill.
std::wstring PathOfLength(size_t length, wchar_t fill = L'x') {
    std::wstring p = L"/tmp/kelvane-missing-";
    p.resize(length, fill);
    return p;
}

// The longest path the system's file calls take: 260 UTF-16 code units on
// Windows, PATH_MAX - 1 bytes of UTF-8 elsewhere. A path within the limit
// that cannot be opened is refused like any other.
TEST(OpenFile, RefusesPathsItCannotOpen) {
#if defined(_WIN32)
    const std::wstring longest = PathOfLength(260);
    const std::wstring tooLong = PathOfLength(261);
    // 200 characters outside the Basic Multilingual Plane: 400 code units.
    std::wstring wide = PathOfLength(21);
    for (int i = 0; i < 200; ++i) wide += L"\xD83D\xDE00";
#else
    const std::wstring longest = PathOfLength(PATH_MAX - 1);
    const std::wstring tooLong = PathOfLength(PATH_MAX);
    // 1359 euro signs of 3 bytes each: 4098 bytes in 1380 characters.
    const std::wstring wide = PathOfLength(21 + 1359, L'\x20AC');
#endif
    const std::wstring at4000 = PathOfLength(4000);
    const std::wstring at8000 = PathOfLength(8000);
    const std::wstring directory = L"/tmp";
    struct Case {
        const char* name;
        const wchar_t* path;
        FileOpened result;
        bool pathStored;
    };
    const Case cases[] = {
        {"null", nullptr, FileOpened::Refused, false},
        {"empty", L"", FileOpened::Refused, false},
        {"directory", directory.c_str(), FileOpened::Refused, true},
        {"missing, the longest path", longest.c_str(), FileOpened::Refused, true},
        {"one character longer", tooLong.c_str(), FileOpened::PathTooLong, false},
        {"too long in the system's encoding", wide.c_str(), FileOpened::PathTooLong, false},
#if defined(_WIN32)
        {"4000 characters", at4000.c_str(), FileOpened::PathTooLong, false},
#else
        // Within PATH_MAX; its last name is longer than a file name can be.
        {"missing, 4000 characters", at4000.c_str(), FileOpened::Refused, true},
#endif
        {"8000 characters", at8000.c_str(), FileOpened::PathTooLong, false},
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

#ifndef _WIN32
// Only regular files are taken, and at once: a named pipe without a writer
// would block open(2), and with it the object's lock, until one came; one
// whose writer opens and closes passes a first open and blocks the second;
// a device like /dev/zero never ends.
TEST(OpenFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
    const std::string base = "/tmp/kelvane-open-" + std::to_string(::getpid());
    const std::string fifo = base + ".fifo";
    const std::string socketPath = base + ".socket";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto wide = [](const std::string& path) { return std::wstring(path.begin(), path.end()); };
    struct Case {
        const char* name;
        std::string path;
        bool writer;  // a thread opens the path for writing once and closes it
    };
    const Case cases[] = {
        {"named pipe without a writer", fifo, false},
        {"named pipe with a writer", fifo, true},
        {"character device", "/dev/zero", false},
        {"socket", socketPath, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread writer;
        if (c.writer) {
            writer = std::thread([&] {
                const int fd = ::open(c.path.c_str(), O_WRONLY);
                if (fd >= 0) ::close(fd);
            });
        }
        Target t;
        t.fileSize = 1234;
        EXPECT_EQ(t.Open(wide(c.path).c_str()), FileOpened::Refused);
        EXPECT_FALSE(t.file.IsOpen());
        EXPECT_EQ(t.fileSize, 1234);
        if (c.writer) {
            // Lets a writer go that is still waiting for a reader.
            const int fd = ::open(c.path.c_str(), O_RDONLY | O_NONBLOCK);
            writer.join();
            ::close(fd);
        }
    }
    ::close(listener);
    ::unlink(socketPath.c_str());
    ::unlink(fifo.c_str());
}
#endif

TEST(OpenFile, MeasuresTheFileAndLeavesItAtTheStart) {
    Bytes bytes(5000, 0x47);
    bytes[0] = 0x12;
    const TempTsFile temp(bytes);
    Target t;
    ASSERT_EQ(t.Open(temp.widePath().c_str()), FileOpened::Opened);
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
    ASSERT_EQ(t.Open(temp.widePath().c_str()), FileOpened::Opened);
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
    ASSERT_EQ(t.Open(first.widePath().c_str()), FileOpened::Opened);
    ASSERT_EQ(t.Open(second.widePath().c_str()), FileOpened::Opened);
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
