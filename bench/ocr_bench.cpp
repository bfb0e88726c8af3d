// Accuracy and speed of the kelvane host's OCR: the character error rate of
// the pages of the fixture streams with known text, and the time the
// recognition workers take for every page of a large stream.
//
//   kelvane_ocr_bench FIXTURES_DIR STREAM.ts [WORKERS]   default 4 workers
#include "character_errors.h"
#include "extraction/next_subtitle.h"
#include "kelvane_module.h"
#include "ocr/recognition_pool.h"
#include "srt_text.h"
#include "wide_path.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane::bench {
namespace {

using cli::PageCutout;
using cli::RecognisedPage;
using cli::RecognitionPool;

// Every page one stream shows, cut out as the host cuts them, through the
// library's public interface.
std::vector<PageCutout> ShownPages(const std::string& path, uint16_t pid) {
    std::vector<PageCutout> pages;
    cli::ExtractorHandle extractor = cli::CreateExtractor();
    if (extractor->OpenFile(WidePath(path).c_str()) != S_OK || FAILED(extractor->ScanFile()) ||
        FAILED(extractor->AddSubtitleStream(pid, 0, 0)))
        return pages;
    for (;;) {
        const cli::NextSubtitle next = cli::ReadNextSubtitle(*extractor);
        if (next.result == E_FAIL) break;
        if (next.result != KELVANE_END_OF_DISPLAY_SET || next.pageCleared || !next.bitmap) continue;
        const uint32_t* bitmap = next.bitmap;
        const int32_t width = next.width, height = next.height;
        cli::PageBitmap page{bitmap, width, height};
        cli::PixelBox box = cli::OpaqueBox(page);
        if (!box.Empty()) pages.push_back(PageCutout::Cut(page, box));
    }
    return pages;
}

std::vector<RecognisedPage> ReadPages(std::vector<PageCutout> pages, const std::string& languages, unsigned workers) {
    RecognitionPool pool({languages}, workers);
    for (PageCutout& page : pages) pool.Submit(std::move(page), 0);
    return pool.Finish(nullptr);
}

struct KnownStream {
    const char* file;
    uint16_t pid;
    const char* languages;
};

void PrintAccuracy(const std::string& fixtures) {
    const std::vector<std::vector<std::string>> mainPages = {
        {"Hello, world!"}, {"Second line of text", "with two rows"}, {"Grüße aus Köln: 1, 2, 3"}};
    const KnownStream streams[] = {
        {"ocr/text_eng.ts", 0x100, "eng"},
        {"ocr/text_fra.ts", 0x100, "fra"},
        {"h264_mp2_ac3_dvbsub.ts", 0x103, "eng+deu"},
        {"mpeg2_ac3desc_2subs.ts", 0x102, "eng+deu"},
    };
    // Figures of streams that are not there would read as 0 cues and 100 %
    // errors: refuse instead.
    for (const KnownStream& stream : streams) {
        const std::string path = fixtures + "/" + stream.file;
        if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing fixture " + path);
    }
    std::printf("%-28s %-8s %6s %8s %12s\n", "stream", "OCR", "cues", "CER", "exact cues");
    cli::testing::TextScore all;
    for (const KnownStream& stream : streams) {
        std::string path = fixtures + "/" + stream.file;
        std::vector<std::vector<std::string>> truth;
        std::string srt = std::filesystem::path(path).replace_extension(".srt").string();
        if (std::filesystem::exists(srt)) {
            for (const auto& cue : cli::testing::ReadSrt(cli::testing::ReadTextFile(srt)).cues)
                truth.push_back(cue.lines);
        } else {
            truth = mainPages;
        }
        std::vector<RecognisedPage> read = ReadPages(ShownPages(path, stream.pid), stream.languages, 4);
        cli::testing::TextScore score;
        for (size_t i = 0; i < truth.size(); ++i) {
            std::vector<std::string> lines = i < read.size() ? read[i].lines : std::vector<std::string>{};
            cli::testing::ScoreCue(score, truth[i], lines);
            cli::testing::ScoreCue(all, truth[i], lines);
        }
        std::printf("%-28s %-8s %6zu %7.2f%% %6zu of %zu\n", stream.file, stream.languages, read.size(),
                    100 * score.ErrorRate(), score.exactCues, score.cues);
    }
    std::printf("%-28s %-8s %6s %7.2f%% %6zu of %zu\n\n", "all", "", "", 100 * all.ErrorRate(), all.exactCues,
                all.cues);
}

void PrintSpeed(const std::string& stream, unsigned workers) {
    auto start = std::chrono::steady_clock::now();
    std::vector<PageCutout> pages = ShownPages(stream, 0x103);
    auto decoded = std::chrono::steady_clock::now();
    size_t count = pages.size();
    std::vector<RecognisedPage> read = ReadPages(std::move(pages), "eng", workers);
    auto done = std::chrono::steady_clock::now();
    double decodeSeconds = std::chrono::duration<double>(decoded - start).count();
    double ocrSeconds = std::chrono::duration<double>(done - decoded).count();
    size_t rows = 0;
    for (const RecognisedPage& page : read) rows += page.lines.size();
    std::printf(
        "%s: %zu pages (%zu rows) decoded in %.1f s; OCR on %u workers %.1f s, "
        "%.0f pages/s\n",
        std::filesystem::path(stream).filename().c_str(), count, rows, decodeSeconds, workers, ocrSeconds,
        ocrSeconds > 0 ? count / ocrSeconds : 0.0);
}

}  // namespace
}  // namespace kelvane::bench

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelvane_ocr_bench FIXTURES_DIR STREAM.ts [WORKERS]\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    unsigned workers = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 4;
    try {
        kelvane::bench::PrintAccuracy(argv[1]);
        kelvane::bench::PrintSpeed(argv[2], workers > 0 ? workers : 1);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvane_ocr_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
