// Concurrent use of extractor objects, meant to run under ThreadSanitizer
// (tsan preset) as well: several threads pump, query and rewind one object
// while others AddRef and Release it, and separate objects run on separate
// threads at once. What comes out must match a single-threaded run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "robust/host_session.h"
#include "support/ts_reader.h"
#include "support/ts_writer.h"

namespace kelvane::test {
namespace {

const char* const kFixtureFiles[] = {"h264_mp2_ac3_dvbsub.ts", "mpeg2_ac3desc_2subs.ts", "mpeg2_latm_dvbsub_192.ts",
                                     "mpeg2_latm_dvbsub_204.ts", "mpeg2_latm_dvbsub_208.ts"};

int64_t CallLimit(const std::vector<uint8_t>& image) { return static_cast<int64_t>(image.size() / 188 + 8); }

std::vector<PageRecord> WithoutHashes(std::vector<PageRecord> pages) {
    for (PageRecord& page : pages) page.bitmapHash = 0;
    std::sort(pages.begin(), pages.end());
    return pages;
}

// A fixture copied to a temporary file, with the single-threaded run that
// every concurrent run is held against.
struct Reference {
    explicit Reference(const char* name)
        : image(ReadFileBytes(std::string(KELVANE_TEST_DATA_DIR) + "/" + name)),
          file(image),
          run(RunHostPath(file.widePath(), {}, true, CallLimit(image))) {}
    std::vector<uint8_t> image;
    TempTsFile file;
    HostRun run;
};

// An object opened, scanned and registered as RunHostPath does it.
IKelvane* PreparedObject(const Reference& reference) {
    IKelvane* object = NewExtractor();
    if (object == nullptr) return nullptr;
    const IKelvaneVtbl& m = *object->lpVtbl;
    m.OpenFile(object, reference.file.widePath().c_str());
    m.ScanFile(object);
    for (int32_t pid : ListedPids(object)) m.AddSubtitleStream(object, pid, 0, 0);
    return object;
}

// Threads that query the catalogue, and threads that take and drop
// references, until stop is set; failures are counted, not asserted, off
// the main thread.
struct Bystanders {
    Bystanders(IKelvane* object, const CatalogueListing& listing) {
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([this, object, &listing] {
                while (!stop.load()) {
                    if (ListCatalogue(object) != listing) failures.fetch_add(1);
                }
            });
            threads.emplace_back([this, object] {
                while (!stop.load()) {
                    // The main thread holds a reference throughout.
                    if (object->lpVtbl->AddRef(object) < 2) failures.fetch_add(1);
                    if (object->lpVtbl->Release(object) < 1) failures.fetch_add(1);
                }
            });
        }
    }
    void Finish() {
        stop.store(true);
        for (std::thread& thread : threads) thread.join();
    }
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
};

TEST(ConcurrentObject, PumpsQueriesAndReferencesOnOneObjectGiveTheSinglethreadedPages) {
    const Reference reference(kFixtureFiles[1]);
    ASSERT_FALSE(reference.run.firstPass.empty());
    IKelvane* object = PreparedObject(reference);
    ASSERT_NE(object, nullptr);
    Bystanders bystanders(object, reference.run.listing);

    std::mutex merged;
    std::vector<PageRecord> pages;
    std::vector<std::thread> pumps;
    for (int i = 0; i < 3; ++i) {
        pumps.emplace_back([&] {
            PumpResult pump = PumpToEnd(object, false, CallLimit(reference.image));
            std::lock_guard<std::mutex> guard(merged);
            pages.insert(pages.end(), pump.pages.begin(), pump.pages.end());
        });
    }
    for (std::thread& pump : pumps) pump.join();
    bystanders.Finish();

    EXPECT_EQ(bystanders.failures.load(), 0);
    // Each call runs whole under the object's lock: the pages are shared
    // out between the threads, none is lost or doubled.
    EXPECT_EQ(WithoutHashes(pages), WithoutHashes(reference.run.firstPass));
    EXPECT_EQ(object->lpVtbl->Release(object), 0u);
}

TEST(ConcurrentObject, RewindsAmongPumpsKeepResultsValidAndAFreshPassExact) {
    const Reference reference(kFixtureFiles[0]);
    IKelvane* object = PreparedObject(reference);
    ASSERT_NE(object, nullptr);
    const std::vector<int32_t> registered = ListedPids(object);
    Bystanders bystanders(object, reference.run.listing);

    std::atomic<bool> rewinding{true};
    std::atomic<int> invalid{0};
    std::vector<std::thread> pumps;
    for (int i = 0; i < 2; ++i) {
        pumps.emplace_back([&] {
            while (rewinding.load()) {
                const PageRecord page = NextPageRecord(object, false);
                const bool decoded =
                    page.result == S_OK || page.result == S_FALSE || page.result == KELVANE_NOT_SUBTITLE_DATA;
                if (!IsSubtitleResult(page.result)) invalid.fetch_add(1);
                if (decoded && (std::find(registered.begin(), registered.end(), static_cast<int32_t>(page.pid)) ==
                                    registered.end() ||
                                page.width < 1 || page.height < 1))
                    invalid.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 40; ++i) {
        if (object->lpVtbl->Rewind(object) != S_OK) invalid.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    rewinding.store(false);
    for (std::thread& pump : pumps) pump.join();
    bystanders.Finish();
    EXPECT_EQ(invalid.load(), 0);
    EXPECT_EQ(bystanders.failures.load(), 0);

    // Alone again: to the end, back to the start, and one more pass gives
    // what the single-threaded run gave after its own Rewind.
    EXPECT_TRUE(PumpToEnd(object, false, CallLimit(reference.image)).ended);
    EXPECT_EQ(object->lpVtbl->Rewind(object), S_OK);
    const PumpResult fresh = PumpToEnd(object, true, CallLimit(reference.image));
    EXPECT_TRUE(fresh.ended);
    EXPECT_EQ(fresh.pages, reference.run.secondPass);
    EXPECT_EQ(object->lpVtbl->Release(object), 0u);
}

TEST(ConcurrentObjects, SeparateObjectsOnSeparateThreadsMatchTheirSinglethreadedRuns) {
    std::vector<std::unique_ptr<Reference>> references;
    for (const char* name : kFixtureFiles) references.push_back(std::make_unique<Reference>(name));

    std::vector<HostRun> runs(2 * references.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Reference& reference = *references[i % references.size()];
        threads.emplace_back([&runs, &reference, i] {
            runs[i] = RunHostPath(reference.file.widePath(), {}, true, CallLimit(reference.image));
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (size_t i = 0; i < runs.size(); ++i) {
        const HostRun& expected = references[i % references.size()]->run;
        SCOPED_TRACE(kFixtureFiles[i % references.size()]);
        EXPECT_EQ(runs[i].scan, expected.scan);
        EXPECT_EQ(runs[i].listing, expected.listing);
        EXPECT_EQ(runs[i].firstPass, expected.firstPass);
        EXPECT_EQ(runs[i].secondPass, expected.secondPass);
        EXPECT_EQ(runs[i].finalRelease, 0u);
    }
}

}  // namespace
}  // namespace kelvane::test
