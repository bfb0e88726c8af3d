#include "decoder_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "dvbsub/subtitle_decoder.h"
#include "hd_pages.h"
#include "live_words.h"
#include "support/ts_reader.h"

namespace kelvane::bench {

namespace {

using test::PesPacketData;

void DecodeInTurn(benchmark::State& state, const std::vector<const std::vector<uint8_t>*>& sets) {
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    size_t next = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& data = *sets[next];
        next = (next + 1) % sets.size();
        benchmark::DoNotOptimize(
            decoder.DecodePesData(data.data(), static_cast<int32_t>(data.size()), 1, 338, &timeOut));
    }
    state.SetItemsProcessed(state.iterations());
}

// Keeps the median of each benchmark's items per second.
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            const auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end()) {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            (name == "DecodePesData/page"       ? figures.pagesPerSecond
             : name == "DecodePesData/in_order" ? figures.inOrderPerSecond
             : name == "DecodePesData/hd_pages" ? figures.hdPagesPerSecond
                                                : figures.liveWordsPerSecond) = rate->second.value;
        }
    }
    DecoderFigures figures;
};

}  // namespace

namespace {

struct DecoderSets {
    std::vector<PesPacketData> sample;
    std::vector<std::vector<uint8_t>> live;
    std::vector<std::vector<uint8_t>> hd;
    std::vector<const std::vector<uint8_t>*> pages, inOrder, liveWords, hdPages;
};

void MakeDecoderSets(const std::string& source, DecoderSets& sets) {
    sets.sample = test::ReadPesPackets(test::ReadFileBytes(source), 0x103);
    // The stream alternates: a page, then the clear of it.
    for (size_t i = 0; i < sets.sample.size(); ++i) {
        sets.inOrder.push_back(&sets.sample[i].data);
        if (i % 2 == 0) {
            sets.pages.push_back(&sets.sample[i].data);
        }
    }
    sets.live = LiveWordDisplaySets(8, 6);
    for (const std::vector<uint8_t>& set : sets.live) {
        sets.liveWords.push_back(&set);
    }
    sets.hd = HdPageDisplaySets(8);
    for (const std::vector<uint8_t>& set : sets.hd) {
        sets.hdPages.push_back(&set);
    }
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

DecoderFigures RunDecoderBenchmarks(const std::string& source) {
    DecoderSets sets;
    MakeDecoderSets(source, sets);
    if (sets.pages.empty()) {
        return {};
    }
    benchmark::RegisterBenchmark("DecodePesData/page", DecodeInTurn, sets.pages)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("DecodePesData/in_order", DecodeInTurn, sets.inOrder)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("DecodePesData/hd_pages", DecodeInTurn, sets.hdPages)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("DecodePesData/live_words", DecodeInTurn, sets.liveWords)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::ClearRegisteredBenchmarks();
    return collector.figures;
}

int RunDecoderLoop(const std::string& kind, int calls, int batches, const std::string& source) {
    DecoderSets sets;
    MakeDecoderSets(source, sets);
    const std::vector<const std::vector<uint8_t>*>* chosen = kind == "page"         ? &sets.pages
                                                             : kind == "in_order"   ? &sets.inOrder
                                                             : kind == "live_words" ? &sets.liveWords
                                                             : kind == "hd_pages"   ? &sets.hdPages
                                                                                    : nullptr;
    if (chosen == nullptr || chosen->empty() || calls <= 0 || batches <= 0) {
        return 2;
    }
    SubtitleDecoder decoder;
    uint8_t timeOut = 0;
    std::vector<double> perCall;
    for (int batch = 0; batch < batches; ++batch) {
        const double start = ThreadSeconds();
        for (int i = 0; i < calls; ++i) {
            const std::vector<uint8_t>& data = *(*chosen)[static_cast<size_t>(i) % chosen->size()];
            benchmark::DoNotOptimize(
                decoder.DecodePesData(data.data(), static_cast<int32_t>(data.size()), 1, 338, &timeOut));
        }
        perCall.push_back((ThreadSeconds() - start) / calls);
    }
    std::sort(perCall.begin(), perCall.end());
    std::printf("%s: %d calls x %d batches, processor time per call: lowest %.2f us, median %.2f us\n", kind.c_str(),
                calls, batches, perCall.front() * 1e6, perCall[perCall.size() / 2] * 1e6);
    return 0;
}

}  // namespace kelvane::bench
