#include "writers/png_queue.h"

#include "cli_error.h"
#include "images/png_encoder.h"
#include "output/output_file.h"

#include <algorithm>

namespace kelvane::cli {

PngQueue::PngQueue(unsigned encoders) : slots_(std::max(encoders, 1u) + kSpareSlots) {
    for (size_t i = 0; i < slots_.size() - kSpareSlots; ++i) encoders_.push_back(std::make_unique<PngEncoder>());
    try {
        for (size_t i = 0; i < encoders_.size(); ++i) threads_.emplace_back([this, i] { Serve(i); });
    } catch (...) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            abandoned_ = true;
        }
        StopThreads();
        throw;
    }
}

PngQueue::~PngQueue() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        abandoned_ = true;
    }
    StopThreads();
}

void PngQueue::StopThreads() {
    changed_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void PngQueue::Write(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite) {
    if (!BoxInPage(page, box)) throw CliError("no image to write to " + path);
    uint64_t number = 0;
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return handed_ - written_ < slots_.size() || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        number = handed_;
    }
    // The threads read only the slots of pages handed over and not yet
    // written, so this one is the decoding's until it is counted.
    Slot& slot = slots_[number % slots_.size()];
    slot.path = path;
    slot.width = box.width;
    slot.height = box.height;
    slot.overwrite = overwrite;
    slot.pixels.resize(static_cast<size_t>(box.width) * box.height);
    for (int32_t y = 0; y < box.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(box.y + y) * page.width + box.x;
        std::copy(row, row + box.width, slot.pixels.data() + static_cast<size_t>(y) * box.width);
    }
    {
        const std::lock_guard<std::mutex> hold(lock_);
        ++handed_;
    }
    changed_.notify_all();
}

void PngQueue::Finish() {
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return written_ == handed_ || failure_; });
        closing_ = true;
    }
    StopThreads();
    if (failure_) std::rethrow_exception(failure_);
}

void PngQueue::Serve(size_t index) {
    PngEncoder& encoder = *encoders_[index];
    std::unique_lock<std::mutex> hold(lock_);
    for (uint64_t number = index;; number += encoders_.size()) {
        changed_.wait(hold, [&] { return handed_ > number || closing_ || Stopped(); });
        if (Stopped() || handed_ <= number) return;
        const Slot& slot = slots_[number % slots_.size()];
        hold.unlock();
        // Nothing leaves the thread: a failure is rethrown to the decoding.
        std::exception_ptr failure;
        bool encoded = false;
        try {
            encoded = encoder.Encode(PageBitmap{slot.pixels.data(), slot.width, slot.height},
                                     PixelBox{0, 0, slot.width, slot.height});
        } catch (...) {
            failure = std::current_exception();
        }
        hold.lock();
        changed_.wait(hold, [&] { return written_ == number || Stopped(); });
        if (Stopped()) return;
        hold.unlock();
        try {
            if (failure) std::rethrow_exception(failure);
            if (!encoded) throw CliError("cannot write " + slot.path);
            OutputFile file(slot.path, slot.overwrite);
            file.Write(encoder.Bytes().data(), encoder.Bytes().size());
            file.Close();
        } catch (...) {
            failure = std::current_exception();
        }
        hold.lock();
        ++written_;
        if (failure) failure_ = failure;
        changed_.notify_all();
        if (failure_) return;
    }
}

}  // namespace kelvane::cli
