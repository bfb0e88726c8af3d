#include "decoder_bench.h"

#include <benchmark/benchmark.h>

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

DecoderFigures RunDecoderBenchmarks(const std::string& source) {
    const std::vector<PesPacketData> sets = test::ReadPesPackets(test::ReadFileBytes(source), 0x103);
    // The stream alternates: a page, then the clear of it.
    std::vector<const std::vector<uint8_t>*> pages, inOrder, liveWords;
    for (size_t i = 0; i < sets.size(); ++i) {
        inOrder.push_back(&sets[i].data);
        if (i % 2 == 0) {
            pages.push_back(&sets[i].data);
        }
    }
    const std::vector<std::vector<uint8_t>> live = LiveWordDisplaySets(8, 6);
    for (const std::vector<uint8_t>& set : live) {
        liveWords.push_back(&set);
    }
    if (pages.empty()) {
        return {};
    }
    benchmark::RegisterBenchmark("DecodePesData/page", DecodeInTurn, pages)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("DecodePesData/in_order", DecodeInTurn, inOrder)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    const std::vector<std::vector<uint8_t>> hd = HdPageDisplaySets(8);
    std::vector<const std::vector<uint8_t>*> hdPages;
    for (const std::vector<uint8_t>& set : hd) {
        hdPages.push_back(&set);
    }
    benchmark::RegisterBenchmark("DecodePesData/hd_pages", DecodeInTurn, hdPages)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("DecodePesData/live_words", DecodeInTurn, liveWords)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::ClearRegisteredBenchmarks();
    return collector.figures;
}

}  // namespace kelvane::bench
