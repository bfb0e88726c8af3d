// What `kelvane extract` leaves in its output directory when a write fails or
// a signal stops it: whole files or none, no temporary file, no index.
#include "png_reader.h"
#include "program_runner.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kelvane::cli::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

bool HasPart(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (name.find(".part-") != std::string::npos) return true;
    return false;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every page image left is a whole PNG.
void ExpectWholeImages(const fs::path& dir) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() == ".png") {
            EXPECT_TRUE(ReadPng(entry.path().string()).ok) << entry.path();
        }
    }
}

// The sample's subtitle stream with its PSI and the packets that carry the
// PCR, `copies` times over: many pages and little else to read.
void WriteManyPages(const std::string& path, int copies) {
    std::ifstream in(Fixture("h264_mp2_ac3_dvbsub.ts"), std::ios::binary);
    std::vector<char> kept;
    char packet[188];
    while (in.read(packet, sizeof packet)) {
        const uint16_t pid = uint16_t((uint8_t(packet[1]) & 0x1F) << 8 | uint8_t(packet[2]));
        const bool pcr = (packet[3] & 0x20) != 0 && packet[4] != 0 && (packet[5] & 0x10) != 0;
        if (pid == 0 || pid == 0x11 || pid == 0x1000 || pid == 0x103 || pcr)
            kept.insert(kept.end(), packet, packet + sizeof packet);
    }
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < copies; ++i) out.write(kept.data(), static_cast<std::streamsize>(kept.size()));
}

TEST(OutputFilesProgramTest, AFailedWriteLeavesNoPartOfAFile) {
    // Files beyond 3 KiB cannot be written (EFBIG, SIGXFSZ ignored): the
    // .sup of the sample (15 KB) and its second page image (4 KB) fail
    // mid-way.
    for (const char* formats : {"png,sup", "sup", "png"}) {
        SCOPED_TRACE(formats);
        TempDirectory dir;
        const fs::path out = dir.Path() / "out";
        ProgramRun run =
            RunKelvane({"extract", "--quiet", "-f", formats, "-o", out.string(), Fixture("h264_mp2_ac3_dvbsub.ts")},
                       "trap '' XFSZ; ulimit -f 6; ");
        const std::vector<std::string> names = FileNames(out);
        ExpectWholeImages(out);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("kelvane: error: cannot write"), std::string::npos) << run.err;
        EXPECT_FALSE(HasPart(names));
        EXPECT_FALSE(Has(names, "pid_0x0103.sup"));
        EXPECT_FALSE(Has(names, "pid_0x0103.json"));
        EXPECT_FALSE(Has(names, "pid_0x0103.csv"));
        EXPECT_FALSE(Has(names, "index.html"));
    }
}

// Starts the program, waits until its first page image has its name, sends
// `signal` and returns the exit status.
int RunUntilFirstPage(const std::vector<std::string>& arguments, const fs::path& out, int signal) {
    fs::create_directories(out);
    const int watch = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, out.c_str(), IN_MOVED_TO | IN_CREATE), 0);
    std::vector<std::string> owned = {KELVANE_CLI_PATH};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    alignas(inotify_event) char events[4096];
    for (bool seen = false; !seen;) {
        const ssize_t size = read(watch, events, sizeof events);
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const std::string name = event->len > 0 ? event->name : "";
            if ((event->mask & IN_MOVED_TO) != 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png")
                seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OutputFilesProgramTest, ASignalStopsTheRunWithWholeFilesOnly) {
    TempDirectory dir;
    const std::string input = dir / "many_pages.ts";
    WriteManyPages(input, 400);
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path out = dir.Path() / ("out" + std::to_string(signal));
        EXPECT_EQ(RunUntilFirstPage({"extract", "--quiet", "-f", "png,sup", "-o", out.string(), input}, out, signal),
                  130);
        const std::vector<std::string> names = FileNames(out);
        EXPECT_TRUE(Has(names, "pid_0x0103_0001.png"));
        ExpectWholeImages(out);
        EXPECT_FALSE(HasPart(names));
        EXPECT_FALSE(Has(names, "pid_0x0103.sup"));
        EXPECT_FALSE(Has(names, "pid_0x0103.json"));
        EXPECT_FALSE(Has(names, "index.html"));
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
