// What `kelvane extract` leaves in its output directory when a write fails or
// a signal stops it: whole files or none, no temporary file.
#include "png_reader.h"
#include "program_runner.h"
#include "srt_text.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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
    // Files beyond the limit cannot be written (EFBIG, SIGXFSZ ignored): at
    // 3 KiB the .sup of the sample (15 KB) and its contact sheet (3.1 KB), at
    // 2 KiB also its second page image (2.5 KB, of -f png or of the BDN
    // folder) fail mid-way, on the decoding thread (-j 1) or on an
    // encoder's (-j 4).
    struct Case {
        const char* formats;
        const char* blocks;  // of 512 bytes
    };
    for (const Case& c :
         {Case{"png,sup", "6"}, Case{"sup", "6"}, Case{"png", "6"}, Case{"png", "4"}, Case{"bdn", "4"}}) {
        for (const char* jobs : {"1", "4"}) {
            SCOPED_TRACE(std::string(c.formats) + " at " + c.blocks + " blocks, -j " + jobs);
            TempDirectory dir;
            const fs::path out = dir.Path() / "out";
            ProgramRun run = RunKelvane({"extract", "--quiet", "-f", c.formats, "-j", jobs, "-o", out.string(),
                                         Fixture("h264_mp2_ac3_dvbsub.ts")},
                                        std::string("trap '' XFSZ; ulimit -f ") + c.blocks + "; ");
            const std::vector<std::string> names = FileNames(out);
            ExpectWholeImages(out);
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("kelvane: error: cannot write"), std::string::npos) << run.err;
            EXPECT_FALSE(HasPart(names));
            EXPECT_FALSE(Has(names, "h264_mp2_ac3_dvbsub.eng.sup"));
            EXPECT_FALSE(Has(names, "h264_mp2_ac3_dvbsub.eng.xml"));
            EXPECT_FALSE(Has(names, "h264_mp2_ac3_dvbsub.json"));
            EXPECT_FALSE(Has(names, "h264_mp2_ac3_dvbsub.csv"));
            EXPECT_FALSE(Has(names, "h264_mp2_ac3_dvbsub.html"));
        }
    }
}

// A bound against a hang, not a time measured: a test that waits for the
// program longer than this fails instead of blocking the suite.
constexpr int kHangLimitMs = 120000;

// Whether `fd` has something to read (or its end) before kHangLimitMs.
bool ReadableInTime(int fd) {
    pollfd ready{fd, POLLIN, 0};
    int result = 0;
    do {
        result = poll(&ready, 1, kHangLimitMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

// The program started on `arguments`, its stderr read through a pipe, its
// stdout into the file `outPath` (or nowhere).
class RunningProgram {
public:
    explicit RunningProgram(const std::vector<std::string>& arguments, const std::string& outPath = "/dev/null") {
        std::vector<std::string> owned = {KELVANE_CLI_PATH};
        owned.insert(owned.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : owned) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int pipeEnds[2];
        EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        child_ = fork();
        if (child_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(null, 0), dup2(out, 1), dup2(pipeEnds[1], 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        err_ = pipeEnds[0];
    }
    ~RunningProgram() {
        if (child_ > 0) Wait();
    }

    void Signal(int signal) { kill(child_, signal); }

    // Reads stderr until `text` came (true) or it ended; a program silent
    // for kHangLimitMs is killed, and the test fails.
    bool WaitForMessage(const std::string& text) {
        char buffer[4096];
        while (errText_.find(text) == std::string::npos) {
            if (!ReadableInTime(err_)) {
                ADD_FAILURE() << "the program wrote nothing for " << kHangLimitMs << " ms; killed";
                kill(child_, SIGKILL);
                return false;
            }
            const ssize_t size = read(err_, buffer, sizeof buffer);
            if (size <= 0) return false;
            errText_.append(buffer, static_cast<size_t>(size));
        }
        return true;
    }

    // The exit code (-1 for a program killed by a signal) once it ended.
    int Wait() {
        WaitForMessage("\x01");  // to the end of its stderr
        close(err_);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Err() const { return errText_; }

private:
    pid_t child_ = -1;
    int err_ = -1;
    std::string errText_;
};

// Returns once a page image took its name in the folder watched.
void WaitForFirstPage(int watch) {
    alignas(inotify_event) char events[4096];
    for (bool seen = false; !seen;) {
        ASSERT_TRUE(ReadableInTime(watch)) << "no page image named within " << kHangLimitMs << " ms";
        const ssize_t size = read(watch, events, sizeof events);
        ASSERT_GT(size, 0);
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const std::string name = event->len > 0 ? event->name : "";
            if ((event->mask & IN_MOVED_TO) != 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png")
                seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// A watch on `folder` (created) that sees files take their names.
int WatchNames(const fs::path& folder) {
    fs::create_directories(folder);
    const int watch = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO), 0);
    return watch;
}

// The number of rectangles of each display set ffprobe reads in a .sup: 0
// for a set that clears the screen.
std::vector<int> SupRectangles(const std::string& path) {
    const std::string command =
        std::string("ffprobe -v error -show_frames -show_entries subtitle=num_rects ") + "-of csv=p=0 '" + path + "'";
    std::vector<int> rectangles;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return rectangles;
    char line[64];
    while (std::fgets(line, sizeof line, pipe))
        if (line[0] >= '0' && line[0] <= '9') rectangles.push_back(std::atoi(line));
    EXPECT_EQ(pclose(pipe), 0) << command;
    return rectangles;
}

constexpr char kFinishing[] = "kelvane: interrupted: finishing the files";

// The first signal stops the reading and finishes every file with what was
// decoded: each whole and named, the index marked incomplete and listing
// every page image, the .sup ending with a clear, the .srt whole; the run
// exits 130, and a rerun with --force replaces it all and removes the .srt
// it does not write again.
TEST(OutputFilesProgramTest, ASignalFinishesTheFilesWithWhatWasDecoded) {
    TempDirectory dir;
    const std::string input = dir / "many_pages.ts";
    WriteManyPages(input, 400);
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path out = dir.Path() / ("out" + std::to_string(signal));
        const std::vector<std::string> arguments = {"extract", "-f", "png,sup,srt", "-o", out.string(), input};
        const int watch = WatchNames(out / "many_pages.eng");
        RunningProgram program(arguments);
        WaitForFirstPage(watch);
        close(watch);
        program.Signal(signal);
        EXPECT_EQ(program.Wait(), 130) << program.Err();
        EXPECT_NE(program.Err().find(kFinishing), std::string::npos) << program.Err();

        const std::vector<std::string> names = FileNames(out);
        EXPECT_FALSE(HasPart(names));
        ExpectWholeImages(out);
        const nlohmann::json index = nlohmann::json::parse(ReadTextFile(out / "many_pages.json"));
        EXPECT_EQ(index["complete"], false);
        std::vector<std::string> listed;
        for (const nlohmann::json& page : index["pages"]) listed.push_back(page["file"]);
        std::vector<std::string> images;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
            if (entry.path().extension() == ".png") images.push_back(fs::relative(entry.path(), out).generic_string());
        std::sort(images.begin(), images.end());
        EXPECT_EQ(listed, images);
        EXPECT_LT(listed.size(), 1200u);
        std::vector<std::string> files = listed;
        files.push_back("many_pages.eng.sup");
        files.push_back("many_pages.eng.srt");
        EXPECT_EQ(index["streams"][0]["files"], files);
        const std::string csv = ReadTextFile(out / "many_pages.csv");
        EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1, 13), "# incomplete:");
        EXPECT_NE(ReadTextFile(out / "many_pages.html").find("Incomplete: the run was interrupted"), std::string::npos);

        const std::vector<int> rectangles = SupRectangles(out / "many_pages.eng.sup");
        ASSERT_GE(rectangles.size(), 3u);  // the set at 0, a page, its clear
        EXPECT_EQ(rectangles.back(), 0);
        EXPECT_EQ(std::count(rectangles.begin() + 1, rectangles.end(), 0),
                  std::count(rectangles.begin(), rectangles.end(), 1));
        const SrtDocument srt = ReadSrt(ReadTextFile(out / "many_pages.eng.srt"));
        EXPECT_TRUE(srt.ok);
        EXPECT_LE(srt.cues.size(), listed.size());

        ProgramRun again = RunKelvane({"extract", "--quiet", "--force", "-f", "png,sup", "-o", out.string(), input});
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(nlohmann::json::parse(ReadTextFile(out / "many_pages.json"))["complete"], true);
        EXPECT_FALSE(fs::exists(out / "many_pages.eng.srt"));
        EXPECT_TRUE(fs::exists(out / "many_pages.eng.sup"));
    }
}

// The first signal finishes a BDN folder too, whether its images are
// encoded on the decoding thread (-j 1) or by threads of their own (-j 4):
// the XML whole, each image it names whole beside it.
TEST(OutputFilesProgramTest, ASignalFinishesTheBdnFolderWithTheImagesItNames) {
    TempDirectory dir;
    const std::string input = dir / "many_pages.ts";
    WriteManyPages(input, 400);
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        const fs::path out = dir.Path() / ("out" + std::string(jobs));
        const fs::path folder = out / "many_pages.eng.bdn";
        const int watch = WatchNames(folder);
        RunningProgram program({"extract", "-f", "bdn", "-j", jobs, "-o", out.string(), input});
        WaitForFirstPage(watch);
        close(watch);
        program.Signal(SIGINT);
        EXPECT_EQ(program.Wait(), 130) << program.Err();
        EXPECT_FALSE(HasPart(FileNames(out)));
        ExpectWholeImages(out);
        const std::string xml = ReadTextFile(folder / "many_pages.eng.xml");
        ASSERT_GT(xml.size(), 7u);
        EXPECT_EQ(xml.substr(xml.size() - 7), "</BDN>\n");
        size_t named = 0;
        for (size_t at = xml.find("<Graphic"); at != std::string::npos; at = xml.find("<Graphic", at + 1)) {
            const size_t start = xml.find('>', at) + 1;
            EXPECT_TRUE(fs::exists(folder / xml.substr(start, xml.find('<', start) - start))) << xml.substr(at, 120);
            ++named;
        }
        EXPECT_GT(named, 0u);
        EXPECT_LT(named, 1200u);
    }
}

// A signal stops a run over several recordings in the one it reads, which
// is finished as a single one would be; the others are not begun.
TEST(OutputFilesProgramTest, ASignalLeavesTheRecordingsNotBegunUnread) {
    TempDirectory dir;
    const std::string input = dir / "many_pages.ts";
    WriteManyPages(input, 400);
    const fs::path out = dir.Path() / "out";
    const std::string next = Fixture("mpeg2_latm_dvbsub_192.ts");
    const int watch = WatchNames(out / "many_pages.eng");
    RunningProgram program({"extract", "-f", "png", "-o", out.string(), input, next}, dir / "summary");
    WaitForFirstPage(watch);
    close(watch);
    program.Signal(SIGINT);
    EXPECT_EQ(program.Wait(), 130) << program.Err();
    const std::string summary = ReadTextFile(dir / "summary");
    EXPECT_NE(summary.find(input + ": interrupted\n" + next + ": not read (interrupted)\n"), std::string::npos)
        << summary;
    EXPECT_EQ(nlohmann::json::parse(ReadTextFile(out / "many_pages.json"))["complete"], false);
    for (const std::string& name : FileNames(out)) {
        EXPECT_EQ(name.find("0x01E3"), std::string::npos) << name;
        EXPECT_EQ(name.find("mpeg2_latm"), std::string::npos) << name;
    }
}

// A second signal ends the run at once: the files not complete (the .sup,
// the index) are removed with every temporary name, the page images named
// before stay whole. The program is held stopped while both signals come,
// so that they come together, as when Ctrl-C is pressed twice.
TEST(OutputFilesProgramTest, ASecondSignalStopsAtOnceWithWholeFilesOnly) {
    TempDirectory dir;
    const std::string input = dir / "many_pages.ts";
    WriteManyPages(input, 400);
    const fs::path out = dir.Path() / "out";
    const int watch = WatchNames(out / "many_pages.eng");
    RunningProgram program({"extract", "--quiet", "-f", "png,sup", "-o", out.string(), input});
    WaitForFirstPage(watch);
    close(watch);
    program.Signal(SIGSTOP);
    program.Signal(SIGINT);
    program.Signal(SIGTERM);
    program.Signal(SIGCONT);
    EXPECT_EQ(program.Wait(), 130);
    EXPECT_NE(program.Err().find("kelvane: interrupted again: stopped at once"), std::string::npos) << program.Err();
    const std::vector<std::string> names = FileNames(out);
    EXPECT_TRUE(Has(names, "0001.png"));
    ExpectWholeImages(out);
    EXPECT_FALSE(HasPart(names));
    EXPECT_FALSE(Has(names, "many_pages.eng.sup"));
    EXPECT_FALSE(Has(names, "many_pages.json"));
    EXPECT_FALSE(Has(names, "many_pages.csv"));
    EXPECT_FALSE(Has(names, "many_pages.html"));
}

// With --force, an interrupted run removes the earlier run's files only
// once its own all have their names: after a first signal the earlier
// pages past the interruption, the BDN folder no longer asked for and its
// images go; after a second one nothing of the earlier run does.
TEST(OutputFilesProgramTest, ASignalRemovesTheEarlierRunsFilesOnlyOnceEveryFileIsNamed) {
    TempDirectory dir;
    const std::string input = dir / "many_pages.ts";
    WriteManyPages(input, 400);
    const fs::path out = dir.Path() / "out";
    ASSERT_EQ(RunKelvane({"extract", "--quiet", "-f", "png,bdn", "-o", out.string(), input}).exitCode, 0);
    const std::string earlier = ReadTextFile(out / "many_pages.json");
    const auto listed = [](const std::string& text) {
        std::set<std::string> files = {"many_pages.json", "many_pages.csv"};
        const nlohmann::json index = nlohmann::json::parse(text);
        for (const nlohmann::json& stream : index["streams"])
            for (const nlohmann::json& file : stream["files"]) files.insert(file.get<std::string>());
        if (index["contact_sheet"].is_string()) files.insert(index["contact_sheet"].get<std::string>());
        return files;
    };
    const auto present = [&out] {
        std::set<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
            if (!entry.is_directory() || fs::is_empty(entry.path()))
                files.insert(entry.path().lexically_relative(out).generic_string());
        return files;
    };
    ASSERT_GT(listed(earlier).size(), 2000u);
    for (bool twice : {true, false}) {
        SCOPED_TRACE(twice ? "two signals" : "one signal");
        const int watch = WatchNames(out / "many_pages.eng");
        RunningProgram program({"extract", "--quiet", "--force", "-f", "png", "-o", out.string(), input});
        WaitForFirstPage(watch);
        close(watch);
        if (twice) program.Signal(SIGSTOP);
        program.Signal(SIGINT);
        if (twice) program.Signal(SIGTERM), program.Signal(SIGCONT);
        EXPECT_EQ(program.Wait(), 130) << program.Err();
        EXPECT_FALSE(HasPart(FileNames(out)));
        if (twice) {
            // The earlier index and every file it lists stay.
            EXPECT_EQ(ReadTextFile(out / "many_pages.json"), earlier);
            const std::set<std::string> files = present();
            for (const std::string& name : listed(earlier)) EXPECT_TRUE(files.count(name)) << name;
            continue;
        }
        const std::string now = ReadTextFile(out / "many_pages.json");
        EXPECT_EQ(nlohmann::json::parse(now)["complete"], false);
        EXPECT_LT(listed(now).size(), listed(earlier).size() / 2);
        EXPECT_EQ(present(), listed(now));
    }
}

// A second signal while the first one's files are being finished stops at
// once too, and leaves whole files only, whichever of them were named by
// then.
TEST(OutputFilesProgramTest, ASecondSignalWhileFinishingLeavesWholeFilesOnly) {
    TempDirectory dir;
    const std::string input = dir / "many_pages.ts";
    WriteManyPages(input, 400);
    const fs::path out = dir.Path() / "out";
    const int watch = WatchNames(out / "many_pages.eng");
    RunningProgram program({"extract", "-f", "png,sup,srt", "-j", "1", "-o", out.string(), input});
    WaitForFirstPage(watch);
    close(watch);
    program.Signal(SIGINT);
    ASSERT_TRUE(program.WaitForMessage(kFinishing)) << program.Err();
    program.Signal(SIGINT);
    EXPECT_EQ(program.Wait(), 130);
    const std::vector<std::string> names = FileNames(out);
    EXPECT_FALSE(HasPart(names));
    ExpectWholeImages(out);
    if (Has(names, "many_pages.json")) {
        EXPECT_EQ(nlohmann::json::parse(ReadTextFile(out / "many_pages.json"))["complete"], false);
    }
    if (Has(names, "many_pages.eng.srt")) {
        EXPECT_TRUE(ReadSrt(ReadTextFile(out / "many_pages.eng.srt")).ok);
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
