// Jobs done by threads of their own while the decoding goes on, side by side,
// and finished in the order they came. Job n is filled into slot n % slots
// (the decoding waits while that slot still holds a job not yet finished),
// worked on by worker n % workers and then, in its turn, finished by the same
// worker: every slot and every worker serves jobs in turn, so what they hold
// does not depend on timing. The first failure in that order stops the work:
// the jobs after it are dropped, and it is thrown to the decoding at its next
// Next() or at Finish().
//
// A Worker has `void Work(Job&)`, run beside the other workers, and
// `void Finish(Job&)`, run for one job at a time, in order.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvane::cli {

// The threads a writer gives its work when the run may use `cpus` CPUs: one
// CPU is left to the decoding, and beyond 8 threads they would wait for the
// decoding more than they work (an HD page takes a few times its decoding to
// encode) while each holds a page more; 0 (the work done on the decoding
// thread) with one CPU.
inline unsigned WorkerThreads(unsigned cpus) { return cpus > 1 ? std::min(cpus - 1, 8u) : 0; }

template <typename Job, typename Worker>
class OrderedWork {
public:
    static constexpr size_t kSpareSlots = 2;  // jobs waiting beyond one a worker

    // One thread a worker (at least one). Throws std::system_error when the
    // threads cannot be had.
    explicit OrderedWork(std::vector<std::unique_ptr<Worker>> workers)
        : workers_(std::move(workers)), slots_(workers_.size() + kSpareSlots), woken_(workers_.size()) {
        try {
            for (size_t i = 0; i < workers_.size(); ++i) threads_.emplace_back([this, i] { Serve(i); });
        } catch (...) {
            Abandon();
            throw;
        }
    }
    // Without Finish() (the run is failing): the jobs being finished are
    // finished, the rest dropped.
    ~OrderedWork() { Abandon(); }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The slot of the next job, the caller's to fill until Submit(): its
    // buffers are those of the job it held before. Throws an earlier job's
    // failure.
    Job& Next() {
        std::unique_lock<std::mutex> hold(lock_);
        room_.wait(hold, [this] { return handed_ - finished_ < slots_.size() || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        return slots_[handed_ % slots_.size()];
    }
    // Hands the job filled in Next()'s slot over.
    void Submit() {
        size_t worker = 0;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            worker = handed_++ % workers_.size();
        }
        woken_[worker].notify_one();
    }
    // Waits until every job handed over is finished and stops the threads;
    // throws the first failure.
    void Finish() {
        {
            std::unique_lock<std::mutex> hold(lock_);
            room_.wait(hold, [this] { return finished_ == handed_ || failure_; });
            closing_ = true;
        }
        Join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    bool Stopped() const { return abandoned_ || failure_ != nullptr; }  // under lock_

    void Abandon() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            abandoned_ = true;
        }
        Join();
    }

    void Join() {
        for (std::condition_variable& woken : woken_) woken.notify_all();
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }

    void Serve(size_t index) {
        Worker& worker = *workers_[index];
        std::unique_lock<std::mutex> hold(lock_);
        for (uint64_t number = index;; number += workers_.size()) {
            woken_[index].wait(hold, [&] { return handed_ > number || closing_ || Stopped(); });
            if (Stopped() || handed_ <= number) return;
            Job& job = slots_[number % slots_.size()];
            hold.unlock();
            // Nothing leaves the thread: a failure goes to the decoding.
            std::exception_ptr failure;
            try {
                worker.Work(job);
            } catch (...) {
                failure = std::current_exception();
            }
            hold.lock();
            woken_[index].wait(hold, [&] { return finished_ == number || Stopped(); });
            if (Stopped()) return;
            hold.unlock();
            try {
                if (failure) std::rethrow_exception(failure);
                worker.Finish(job);
            } catch (...) {
                failure = std::current_exception();
            }
            hold.lock();
            ++finished_;
            if (failure) failure_ = failure;
            // The decoding may wait for room; the next job's worker for its
            // turn, or every worker for the end.
            room_.notify_all();
            if (failure_) {
                for (std::condition_variable& woken : woken_) woken.notify_all();
                return;
            }
            woken_[finished_ % workers_.size()].notify_one();
        }
    }

    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Job> slots_;
    std::mutex lock_;
    std::condition_variable room_;                // the decoding waits on it
    std::vector<std::condition_variable> woken_;  // worker i waits on woken_[i]
    uint64_t handed_ = 0;                         // jobs handed over
    uint64_t finished_ = 0;                       // jobs finished: the next to finish is this one
    bool closing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace kelvane::cli
