// Writes a broadcast-like transport stream of a given size, built from the
// elementary streams of a short recording: its H.264 video frames (25 fps,
// about 16 KB a frame), its MPEG audio and AC-3 PES packets at their own
// rates, PAT, PMT and SDT every 100 ms, and its DVB subtitle display sets
// as a page every 2 s with a clear 1.6 s after it. Continuity counters run
// on, time stamps rise steadily, the video carries the PCR.
// With --hd the subtitles are those of an HD satellite service instead:
// four DVB subtitle streams for HD displays, each a 1920 x 1080 page of two
// rows of anti-aliased 4-bit text every 2 s, the streams 0.5 s apart.
//
//   kelvane_make_stream [--hd] SOURCE.ts OUTPUT.ts SIZE_MIB
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hd_pages.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"
#include "ts_stream_writer.h"

namespace kelvane::bench {
namespace {

using test::Bytes;
using test::PesPacketData;

constexpr uint16_t kPmtPid = 0x1000;
constexpr uint16_t kVideoPid = 0x100;
constexpr uint16_t kMpegAudioPid = 0x101;
constexpr uint16_t kAc3Pid = 0x102;
constexpr uint16_t kSubtitlePid = 0x103;
constexpr uint64_t kFirstPts = 900000;    // 10 s
constexpr uint64_t kFramePeriod = 3600;   // 25 fps
constexpr uint64_t kPsiPeriod = 9000;     // 100 ms
constexpr uint64_t kPagePeriod = 180000;  // 2 s
constexpr uint64_t kPageShown = 144000;   // 1.6 s
constexpr uint64_t kPcrLead = 63000;      // PCR 700 ms before the PTS
constexpr int kHdStreams = 4;
constexpr int kHdPagesPerStream = 8;
constexpr uint64_t kHdStagger = 45000;  // 0.5 s between the HD streams' pages

struct Elementary {
    uint16_t pid;
    uint8_t streamId;
    std::vector<PesPacketData> packets;
    uint64_t period = 0;  // 90 kHz ticks per PES packet
    uint64_t nextPts = kFirstPts;
    size_t next = 0;
};

uint64_t MeanPeriod(const std::vector<PesPacketData>& packets) {
    if (packets.size() < 2) {
        return kFramePeriod;
    }
    return static_cast<uint64_t>(packets.back().pts - packets.front().pts) / (packets.size() - 1);
}

// One DVB subtitle stream: its display sets alternate, a page, then the
// clear of it.
struct Subtitles {
    uint16_t pid;
    const char* language;
    uint8_t subtitlingType;
    std::vector<std::vector<uint8_t>> pages, clears;
    uint64_t next = 0;
    int64_t displaySets = 0;
};

struct Psi {
    explicit Psi(const std::vector<Subtitles>& subtitles) {
        std::vector<test::PmtStream> streams{{0x1B, kVideoPid, {}},
                                             {0x03, kMpegAudioPid, test::Iso639Descriptor("deu")},
                                             {0x81, kAc3Pid, test::Iso639Descriptor("eng")}};
        for (const Subtitles& s : subtitles) {
            streams.push_back({0x06, s.pid, test::SubtitlingDescriptor({{s.language, s.subtitlingType, 1, 338}})});
        }
        pmt = test::PmtSection(1, kVideoPid, streams);
    }
    Bytes pat = test::PatSection(1, {{1, kPmtPid}});
    Bytes pmt;
    Bytes sdt = test::SdtSection(
        1, 1, {{1, test::ServiceDescriptor(1, test::TextBytes("Kelvane Bench"), test::TextBytes("Channel One"))}});
};

void WritePsi(TsStreamWriter& ts, const Psi& psi) {
    ts.Section(0x0000, psi.pat);
    ts.Section(kPmtPid, psi.pmt);
    ts.Section(0x0011, psi.sdt);
}

// The sample's own subtitle stream, or the HD streams.
std::vector<Subtitles> SubtitleStreams(const std::vector<uint8_t>& image, bool hd) {
    std::vector<Subtitles> streams;
    if (hd) {
        static const char* const kLanguages[kHdStreams] = {"fra", "eng", "deu", "ita"};
        const std::vector<std::vector<uint8_t>> sets = HdPageDisplaySets(kHdStreams * kHdPagesPerStream);
        for (int k = 0; k < kHdStreams; ++k) {
            Subtitles s{static_cast<uint16_t>(kSubtitlePid + k), kLanguages[k], 0x14, {}, {}};
            for (int page = 0; page < kHdPagesPerStream; ++page) {
                const size_t at = static_cast<size_t>(2 * (k * kHdPagesPerStream + page));
                s.pages.push_back(sets[at]);
                s.clears.push_back(sets[at + 1]);
            }
            s.next = kFirstPts + kPagePeriod / 5 + static_cast<uint64_t>(k) * kHdStagger;
            streams.push_back(std::move(s));
        }
        return streams;
    }
    Subtitles s{kSubtitlePid, "eng", 0x10, {}, {}};
    const std::vector<PesPacketData> packets = test::ReadPesPackets(image, kSubtitlePid);
    for (size_t i = 0; i < packets.size(); ++i) {
        (i % 2 == 0 ? s.pages : s.clears).push_back(packets[i].data);
    }
    s.next = kFirstPts + kPagePeriod / 5;
    if (!s.pages.empty() && !s.clears.empty()) streams.push_back(std::move(s));
    return streams;
}

int Generate(const std::string& source, const std::string& output, int64_t sizeMiB, bool hd) {
    const std::vector<uint8_t> image = test::ReadFileBytes(source);
    Elementary video{kVideoPid, 0xE0, test::ReadPesPackets(image, kVideoPid)};
    std::vector<Elementary> audio{{kMpegAudioPid, 0xC0, test::ReadPesPackets(image, kMpegAudioPid)},
                                  {kAc3Pid, 0xBD, test::ReadPesPackets(image, kAc3Pid)}};
    std::vector<Subtitles> subtitles = SubtitleStreams(image, hd);
    if (video.packets.empty() || audio[0].packets.empty() || audio[1].packets.empty() || subtitles.empty()) {
        std::fprintf(stderr, "%s: not the expected source streams\n", source.c_str());
        return 1;
    }
    for (Elementary& a : audio) {
        a.period = MeanPeriod(a.packets);
    }
    std::FILE* file = std::fopen(output.c_str(), "wb");
    if (file == nullptr) {
        std::perror(output.c_str());
        return 1;
    }
    const Psi psi(subtitles);
    bool ok = true;
    {
        TsStreamWriter ts(file, sizeMiB * 1024 * 1024 / 188);
        uint64_t nextPsi = kFirstPts;
        for (uint64_t pts = kFirstPts; !ts.Full(); pts += kFramePeriod) {
            for (; nextPsi <= pts; nextPsi += kPsiPeriod) {
                WritePsi(ts, psi);
            }
            for (Subtitles& s : subtitles) {
                while (s.next <= pts) {
                    const bool page = s.displaySets % 2 == 0;
                    const std::vector<std::vector<uint8_t>>& list = page ? s.pages : s.clears;
                    ts.Pes(s.pid, test::PesPacket(0xBD, list[(s.displaySets / 2) % list.size()], s.next));
                    s.next += page ? kPageShown : kPagePeriod - kPageShown;
                    ++s.displaySets;
                }
            }
            for (Elementary& a : audio) {
                for (; a.nextPts <= pts + kFramePeriod; a.nextPts += a.period) {
                    ts.Pes(a.pid, test::PesPacket(a.streamId, a.packets[a.next++ % a.packets.size()].data, a.nextPts));
                }
            }
            ts.Pes(video.pid,
                   test::PesPacket(video.streamId, video.packets[video.next++ % video.packets.size()].data, pts),
                   pts - kPcrLead);
        }
        ok = ts.Flush();
        int64_t displaySets = 0;
        for (const Subtitles& s : subtitles) displaySets += s.displaySets;
        std::printf("%s: %lld packets, %lld subtitle display sets in %zu stream(s)\n", output.c_str(),
                    static_cast<long long>(ts.packets()), static_cast<long long>(displaySets), subtitles.size());
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: write failed\n", output.c_str());
        std::remove(output.c_str());
    }
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace kelvane::bench

int main(int argc, char** argv) {
    const bool hd = argc == 5 && std::string(argv[1]) == "--hd";
    char** args = hd ? argv + 1 : argv;
    if (argc != (hd ? 5 : 4) || std::atoll(args[3]) <= 0) {
        std::fprintf(stderr, "usage: %s [--hd] SOURCE.ts OUTPUT.ts SIZE_MIB\n", argv[0]);
        return 2;
    }
    return kelvane::bench::Generate(args[1], args[2], std::atoll(args[3]), hd);
}
