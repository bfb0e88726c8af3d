// Damaged copies of the fixtures' subtitle streams, as a bad reception
// leaves them: packets of the subtitle PID lost and bits of others flipped,
// by a seeded generator. The library reads them as a host does (the PES
// assembler, which sees the continuity gaps, and the decoder with the gaps);
// libavcodec gets the PES packets a demuxer cuts from the damaged file (from
// one PES start to the next, lost packets simply missing). Each decoder's
// pages are paired by PTS with its own pages of the undamaged file; over the
// undamaged pages with visible pixels, the library keeps on average at
// least the share of visible pixels that libavcodec keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "dvbsub/subtitle_decoder.h"
#include "extract/pes_assembler.h"
#include "oracle/libav_subtitle_decoder.h"
#include "oracle/fixture_subtitle_streams.h"
#include "support/ts_reader.h"

namespace kelvane::test {
namespace {

using Stream = FixtureSubtitleStream;

constexpr size_t kTsPacket = 188;
constexpr uint32_t kDropOneIn = 40;
constexpr uint32_t kFlipOneIn = 15;
constexpr uint64_t kSeed = 0x6B656C76616E6531;
// Damaged copies per file, each of its own seed: the subtitle PIDs of some
// fixtures have fewer than 50 packets.
constexpr uint64_t kCopies = 16;

// SplitMix64: the same numbers on every platform and standard library.
class Generator {
public:
    explicit Generator(uint64_t seed) : state_(seed) {}
    uint32_t Below(uint32_t bound) {
        state_ += 0x9E3779B97F4A7C15;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return static_cast<uint32_t>((z ^ (z >> 31)) % bound);
    }

private:
    uint64_t state_;
};

uint16_t PidOf(const uint8_t* packet) { return static_cast<uint16_t>((packet[1] & 0x1F) << 8 | packet[2]); }

// The image with packets of pid lost (one in kDropOneIn, the whole framed
// packet taken out) and a bit flipped after the 4-byte header of others
// (one in kFlipOneIn). Packets of other PIDs stay as they are.
std::vector<uint8_t> Damage(const std::vector<uint8_t>& image, uint16_t pid, uint64_t seed) {
    const PacketLayout layout = FindPacketLayout(image);
    Generator random(seed);
    std::vector<uint8_t> out(image.begin(), image.begin() + layout.firstSync);
    size_t at = static_cast<size_t>(layout.firstSync);
    for (; at + static_cast<size_t>(layout.size) <= image.size(); at += static_cast<size_t>(layout.size)) {
        const uint8_t* packet = &image[at];
        const size_t start = out.size();
        if (packet[0] == 0x47 && PidOf(packet) == pid) {
            if (random.Below(kDropOneIn) == 0) continue;
            out.insert(out.end(), packet, packet + layout.size);
            if (random.Below(kFlipOneIn) == 0) {
                out[start + 4 + random.Below(kTsPacket - 4)] ^= static_cast<uint8_t>(1u << random.Below(8));
            }
        } else {
            out.insert(out.end(), packet, packet + layout.size);
        }
    }
    out.insert(out.end(), image.begin() + static_cast<std::ptrdiff_t>(at), image.end());
    return out;
}

// The visible pixels of a page as y << 16 | x, ascending.
using Visible = std::vector<int64_t>;
// A decoder's pages by PTS; a later page of the same PTS replaces one before.
using Pages = std::map<int64_t, Visible>;

// The library as a host runs it: every packet of the PID through the PES
// assembler, every completed PES packet decoded with its gaps; a page for
// each PES packet that held subtitling data (with or without its end of
// display set), none visible when the page is cleared.
Pages LibraryPages(const std::vector<uint8_t>& image, const Stream& s) {
    Pages pages;
    const PacketLayout layout = FindPacketLayout(image);
    if (layout.size == 0) return pages;
    auto assembler = std::make_unique<PesAssembler>();
    SubtitleDecoder decoder;
    for (size_t at = static_cast<size_t>(layout.firstSync); at + kTsPacket <= image.size();
         at += static_cast<size_t>(layout.size)) {
        const uint8_t* packet = &image[at];
        if (packet[0] != 0x47 || PidOf(packet) != s.pid) continue;
        if (!AssemblePacket(*assembler, packet)) continue;
        uint8_t timeOut = 0;
        const DecodeResult result = decoder.DecodePesData(assembler->buffer.get(), assembler->length, assembler->Gaps(),
                                                          s.compositionPageId, s.ancillaryPageId, &timeOut);
        const bool hasPts = assembler->ptsPresent;
        const int64_t pts = assembler->pts & ((int64_t{1} << 33) - 1);
        ClearCompleted(*assembler);
        if (result == DecodeResult::NotSubtitleData || !hasPts) continue;
        Visible& visible = pages[pts];
        visible.clear();
        if (decoder.PageCleared() != 0) continue;
        for (int32_t y = 0; y < decoder.BitmapHeight(); ++y) {
            const uint32_t* row = decoder.Pixels() + static_cast<size_t>(y) * decoder.BitmapWidth();
            for (int32_t x = 0; x < decoder.BitmapWidth(); ++x) {
                if ((row[x] >> 24) != 0) visible.push_back(int64_t{y} << 16 | x);
            }
        }
    }
    return pages;
}

// libavcodec on the PES packets a demuxer cuts from the image: a page for
// each subtitle it emits.
Pages LibavPages(const std::vector<uint8_t>& image, const Stream& s) {
    Pages pages;
    LibavSubtitleDecoder libav(s.compositionPageId, s.ancillaryPageId);
    for (const PesPacketData& pes : ReadPesPackets(image, s.pid)) {
        const std::optional<LibavPage> page = libav.Decode(pes.data);
        if (!page || !pes.hasPts) continue;
        Visible& visible = pages[pes.pts];
        visible.clear();
        const Canvas& canvas = page->canvas;
        for (int32_t y = 0; y < canvas.height; ++y) {
            for (int32_t x = 0; x < canvas.width; ++x) {
                if ((canvas.At(x, y) >> 24) != 0) visible.push_back(int64_t{y} << 16 | x);
            }
        }
    }
    return pages;
}

// Shares of the undamaged pages with visible pixels kept in damaged ones.
struct Overlap {
    double sum = 0;
    int pages = 0;

    void Add(const Overlap& other) {
        sum += other.sum;
        pages += other.pages;
    }
    double Mean() const { return pages > 0 ? sum / pages : 0.0; }
};

// Over the undamaged pages with visible pixels, the share of them visible
// in the damaged page of the same PTS (none when it has none).
Overlap Overlaps(const Pages& undamaged, const Pages& damaged) {
    Overlap overlap;
    for (const auto& [pts, visible] : undamaged) {
        if (visible.empty()) continue;
        ++overlap.pages;
        const auto page = damaged.find(pts);
        if (page == damaged.end()) continue;
        std::vector<int64_t> both;
        std::set_intersection(visible.begin(), visible.end(), page->second.begin(), page->second.end(),
                              std::back_inserter(both));
        overlap.sum += static_cast<double>(both.size()) / static_cast<double>(visible.size());
    }
    return overlap;
}

TEST(DamagedStreams, LibraryKeepsAtLeastWhatLibavcodecKeeps) {
    for (const Stream& s : FixtureSubtitleStreams()) {
        const std::string name = s.path + " PID " + std::to_string(s.pid);
        const std::vector<uint8_t> image = ReadFileBytes(s.path);
        ASSERT_FALSE(image.empty()) << name;
        const Pages libraryUndamaged = LibraryPages(image, s);
        const Pages libavUndamaged = LibavPages(image, s);
        Overlap library, libav;
        size_t lost = 0;
        for (uint64_t copy = 0; copy < kCopies; ++copy) {
            const std::vector<uint8_t> damaged = Damage(image, s.pid, kSeed + copy);
            lost += image.size() - damaged.size();
            library.Add(Overlaps(libraryUndamaged, LibraryPages(damaged, s)));
            libav.Add(Overlaps(libavUndamaged, LibavPages(damaged, s)));
        }
        ASSERT_GT(lost, 0u) << name;
        ASSERT_GT(library.pages, 0) << name;
        ASSERT_EQ(library.pages, libav.pages) << name;
        std::printf("%s: %d pages in %d copies, mean overlap library %.4f, libavcodec %.4f\n", name.c_str(),
                    library.pages, static_cast<int>(kCopies), library.Mean(), libav.Mean());
        EXPECT_GE(library.Mean(), libav.Mean()) << name;
    }
}

}  // namespace
}  // namespace kelvane::test
