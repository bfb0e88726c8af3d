// Pages read in parallel: workers start as pages wait for them, up to a
// limit, and take pages from a bounded queue (at most four pages a worker,
// at most 64 MiB of pixels), so the pages that wait in memory stay few
// however long the recording. Each Tesseract instance reads one language
// set and is made when a page in that set finds none free, so a worker
// loads only the languages of the pages it reads.
#pragma once

#include "ocr/page_cutout.h"
#include "ocr/page_reader.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::cli {

class RecognitionPool {
public:
    // `languageSets`: Tesseract language names joined by '+', one entry per
    // set that pages will be read in. One instance of each is loaded on the
    // calling thread, so that missing language data throws CliError here;
    // the workers use them first. `workers`: at most this many (at least 1).
    RecognitionPool(const std::vector<std::string>& languageSets, unsigned workers);
    ~RecognitionPool();
    RecognitionPool(const RecognitionPool&) = delete;
    RecognitionPool& operator=(const RecognitionPool&) = delete;

    // Queues a page to be read in `languageSet` (one of the constructor's);
    // its result is the `Submit` call's number, counting from 0. Starts a
    // worker when none is free and the limit allows; waits while the queue
    // is full, and while the results not yet taken fill the window
    // (pages queued and being read, and those read after a page still being
    // read) unless the oldest of them is ready to be taken. Rethrows a
    // worker's failure.
    void Submit(PageCutout page, size_t languageSet);

    // Hands `take` each result that is ready and follows the results taken
    // before, in queue order; does not wait. Rethrows a worker's failure.
    void TakeReady(const std::function<void(RecognisedPage&&)>& take);

    // Waits for every page queued, calling `pagesDone` with the count of
    // pages read whenever it grows; returns the results not taken, in queue
    // order. Rethrows a worker's failure.
    std::vector<RecognisedPage> Finish(const std::function<void(size_t)>& pagesDone);

    // The workers started so far, and the Tesseract instances of a set.
    size_t WorkersStarted();
    size_t ReadersLoaded(size_t languageSet);

private:
    struct Job {
        size_t number;
        size_t languageSet;
        PageCutout page;
    };

    void Work();
    std::unique_ptr<PageReader> TakeReader(std::unique_lock<std::mutex>& lock, size_t languageSet);
    void RethrowFailure();

    std::vector<std::string> languageSets_;
    unsigned maxWorkers_;
    size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    size_t queuedBytes_ = 0;
    // The results from number `taken_` on; a result not yet read is empty.
    std::deque<std::optional<RecognisedPage>> results_;
    size_t taken_ = 0;
    size_t window_;
    size_t submitted_ = 0;
    size_t done_ = 0;
    size_t idleWorkers_ = 0;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::vector<std::vector<std::unique_ptr<PageReader>>> freeReaders_;  // per set
    std::vector<size_t> readersLoaded_;                                  // per set
    std::vector<std::thread> workers_;
};

}  // namespace kelvane::cli
