#include "ocr/recognition_pool.h"

namespace kelvane::cli {

namespace {

// Pages queued per worker before Submit waits, and the most pixel bytes
// queued (a page larger than that waits for an empty queue).
constexpr size_t kQueuedPerWorker = 4;
constexpr size_t kQueuedBytes = size_t{64} << 20;

size_t PageBytes(const PageCutout& page) { return page.pixels.size() * sizeof(uint32_t); }

}  // namespace

RecognitionPool::RecognitionPool(const std::vector<std::string>& languageSets, unsigned workers)
    : languageSets_(languageSets),
      maxWorkers_(workers > 0 ? workers : 1),
      queueLimit_(kQueuedPerWorker * maxWorkers_),
      window_(2 * (queueLimit_ + maxWorkers_)),
      freeReaders_(languageSets.size()),
      readersLoaded_(languageSets.size(), 1) {
    for (size_t set = 0; set < languageSets_.size(); ++set)
        freeReaders_[set].push_back(std::make_unique<PageReader>(languageSets_[set]));
}

RecognitionPool::~RecognitionPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

// A free instance of the set, or a new one loaded outside the lock.
std::unique_ptr<PageReader> RecognitionPool::TakeReader(std::unique_lock<std::mutex>& lock, size_t languageSet) {
    std::vector<std::unique_ptr<PageReader>>& free = freeReaders_.at(languageSet);
    if (!free.empty()) {
        std::unique_ptr<PageReader> reader = std::move(free.back());
        free.pop_back();
        return reader;
    }
    ++readersLoaded_[languageSet];
    lock.unlock();
    std::unique_ptr<PageReader> reader;
    try {
        reader = std::make_unique<PageReader>(languageSets_[languageSet]);
    } catch (...) {
        lock.lock();
        throw;
    }
    lock.lock();
    return reader;
}

void RecognitionPool::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        --idleWorkers_;
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= PageBytes(job.page);
        changed_.notify_all();
        RecognisedPage page;
        std::exception_ptr failure;
        std::unique_ptr<PageReader> reader;
        try {
            reader = TakeReader(lock, job.languageSet);
            lock.unlock();
            page = reader->Read(job.page);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!lock.owns_lock()) lock.lock();
        if (reader) freeReaders_[job.languageSet].push_back(std::move(reader));
        if (failure && !failure_) failure_ = failure;
        results_[job.number - taken_] = std::move(page);
        ++done_;
        changed_.notify_all();
    }
}

void RecognitionPool::RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

void RecognitionPool::Submit(PageCutout page, size_t languageSet) {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t bytes = PageBytes(page);
    changed_.wait(lock, [&] {
        const bool queueRoom = queue_.empty() || (queue_.size() < queueLimit_ && queuedBytes_ + bytes <= kQueuedBytes);
        const bool windowRoom = results_.size() < window_ || results_.front().has_value();
        return failure_ || (queueRoom && windowRoom);
    });
    RethrowFailure();
    queuedBytes_ += bytes;
    results_.emplace_back();
    queue_.push_back({submitted_++, languageSet, std::move(page)});
    if (queue_.size() > idleWorkers_ && workers_.size() < maxWorkers_)
        workers_.emplace_back(&RecognitionPool::Work, this);
    lock.unlock();
    changed_.notify_all();
}

void RecognitionPool::TakeReady(const std::function<void(RecognisedPage&&)>& take) {
    std::unique_lock<std::mutex> lock(mutex_);
    RethrowFailure();
    while (!results_.empty() && results_.front().has_value()) {
        RecognisedPage page = std::move(*results_.front());
        results_.pop_front();
        ++taken_;
        lock.unlock();
        take(std::move(page));
        lock.lock();
    }
    changed_.notify_all();
}

std::vector<RecognisedPage> RecognitionPool::Finish(const std::function<void(size_t)>& pagesDone) {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t reported = 0;
    for (;;) {
        changed_.wait(lock, [&] { return failure_ || done_ != reported || done_ == submitted_; });
        RethrowFailure();
        if (done_ != reported) {
            reported = done_;
            lock.unlock();
            if (pagesDone) pagesDone(reported);
            lock.lock();
        }
        if (done_ == submitted_) {
            std::vector<RecognisedPage> rest;
            for (std::optional<RecognisedPage>& page : results_) rest.push_back(std::move(*page));
            taken_ += results_.size();
            results_.clear();
            return rest;
        }
    }
}

size_t RecognitionPool::WorkersStarted() {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_.size();
}

size_t RecognitionPool::ReadersLoaded(size_t languageSet) {
    std::lock_guard<std::mutex> lock(mutex_);
    return readersLoaded_.at(languageSet);
}

}  // namespace kelvane::cli
