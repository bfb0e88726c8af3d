// Muxing the .sup files as users do, with Debian's mkvmerge and ffmpeg:
// the subtitle packets in the MKV must come when the DVB subtitle packets
// come in ffmpeg's own remux of the same recording.
#include "program/program_runner.h"
#include "temp_directory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include <sys/wait.h>

namespace kelvane::cli::testing {
namespace {

// Runs a shell command; its standard output, and its exit status.
int ShellStatus(const std::string& command, std::string* out = nullptr) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (out != nullptr) *out = text;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Shell(const std::string& command, std::string* out = nullptr) { return ShellStatus(command, out) == 0; }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// ffprobe's pts_time, in ms, of every packet of a stream of the file.
std::vector<double> PacketTimes(const std::string& file, const std::string& stream) {
    std::string text;
    EXPECT_TRUE(Shell(
        "ffprobe -v error -select_streams " + stream + " -show_entries packet=pts_time -of csv=p=0 " + Quoted(file),
        &text))
        << file;
    std::vector<double> times;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) times.push_back(std::stod(line) * 1000);
    return times;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1.0; }

// Every DVB packet has a PGS packet at its time; the PGS packets beyond them
// are the empty set at 0 that anchors the file and the time-out end of the
// last page, after the last DVB packet.
void ExpectSameTimes(const std::vector<double>& pgs, const std::vector<double>& dvb, const char* muxer) {
    SCOPED_TRACE(muxer);
    ASSERT_FALSE(dvb.empty());
    for (double time : dvb)
        EXPECT_TRUE(std::any_of(pgs.begin(), pgs.end(), [&](double t) { return Near(t, time); }))
            << "no PGS packet at " << time << " ms";
    for (double time : pgs) {
        const bool matched = std::any_of(dvb.begin(), dvb.end(), [&](double t) { return Near(t, time); });
        EXPECT_TRUE(matched || time == 0 || time > dvb.back()) << "PGS packet at " << time << " ms";
    }
}

struct MuxCase {
    const char* file;
    const char* pid;
    const char* stream;  // ffprobe's stream specifier of the DVB subtitles in the remux
    const char* sup;     // the .sup written
};

// The video's first time and the subtitle packets' times of a muxed file.
struct Muxed {
    double video;
    std::vector<double> subtitles;
};

Muxed TimesOf(const std::string& file, const std::string& subtitles) {
    const std::vector<double> video = PacketTimes(file, "v:0");
    return {video.empty() ? -1 : video.front(), PacketTimes(file, subtitles)};
}

class MuxSup : public ::testing::TestWithParam<MuxCase> {};

TEST_P(MuxSup, SubtitlesComeWhereTheyCameOnAir) {
    const MuxCase& c = GetParam();
    TempDirectory dir;
    const std::string recording = Fixture(c.file);
    const ProgramRun run =
        RunKelvane({"extract", recording, "--format", "sup", "-p", c.pid, "-o", dir.Path().string(), "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string sup = dir / c.sup;

    // ffmpeg's own remux of the whole recording, its DVB subtitles as they are.
    const std::string reference = dir / "reference.mkv";
    ASSERT_TRUE(Shell("ffmpeg -v error -i " + Quoted(recording) + " -map 0 -c copy " + Quoted(reference)));
    const Muxed dvb = TimesOf(reference, c.stream);

    // The commands of docs/cli.md: the recording's video and audio with the .sup.
    const std::string viaMkvmerge = dir / "mkvmerge.mkv";
    // mkvmerge exits with 1 after warnings (it takes this file's LATM audio
    // for E-AC-3), 2 after errors.
    const int merged = ShellStatus("mkvmerge -q -o " + Quoted(viaMkvmerge) + " --no-subtitles " + Quoted(recording) +
                                   " " + Quoted(sup));
    ASSERT_TRUE(merged == 0 || merged == 1) << "mkvmerge exit status " << merged;
    const std::string viaFfmpeg = dir / "ffmpeg.mkv";
    ASSERT_TRUE(Shell("ffmpeg -v error -i " + Quoted(recording) + " -i " + Quoted(sup) +
                      " -map 0:v -map 0:a -map 1:0 -c copy " + Quoted(viaFfmpeg)));
    for (const auto& [muxer, file] : {std::pair{"mkvmerge", viaMkvmerge}, std::pair{"ffmpeg", viaFfmpeg}}) {
        const Muxed pgs = TimesOf(file, "s:0");
        EXPECT_TRUE(Near(pgs.video, dvb.video)) << muxer << ": video starts at " << pgs.video << " ms";
        ExpectSameTimes(pgs.subtitles, dvb.subtitles, muxer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MuxSup,
    ::testing::Values(MuxCase{"h264_mp2_ac3_dvbsub.ts", "0x0103", "s:0", "h264_mp2_ac3_dvbsub.eng.sup"},
                      MuxCase{"mpeg2_ac3desc_2subs.ts", "0x0103", "s:1", "mpeg2_ac3desc_2subs.fra.sup"},
                      MuxCase{"mpeg2_latm_dvbsub_192.ts", "0x01E3", "s:0", "mpeg2_latm_dvbsub_192.fra.sup"}),
    [](const ::testing::TestParamInfo<MuxCase>& info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('.')) + "_" + info.param.pid;
    });

}  // namespace
}  // namespace kelvane::cli::testing
