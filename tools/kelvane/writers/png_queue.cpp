#include "writers/png_queue.h"

#include "cli_error.h"

#include <algorithm>

namespace kelvane::cli {

PngQueue::PngQueue() : thread_([this] { Serve(); }) {}

PngQueue::~PngQueue() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        abandoned_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PngQueue::ThrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

void PngQueue::Write(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite) {
    if (!BoxInPage(page, box)) throw CliError("no image to write to " + path);
    size_t index = 0;
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return count_ < kSlots || failure_; });
        ThrowFailure();
        index = (first_ + count_) % kSlots;
    }
    // The thread reads only the slots handed over, so this one is the
    // decoding's until it is counted.
    Slot& slot = slots_[index];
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
        ++count_;
    }
    changed_.notify_all();
}

void PngQueue::Finish() {
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return count_ == 0 || failure_; });
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    ThrowFailure();
}

void PngQueue::Serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return count_ > 0 || closing_ || abandoned_; });
        if (abandoned_ || count_ == 0) return;
        const Slot& slot = slots_[first_];
        hold.unlock();
        std::exception_ptr failure;
        try {
            WritePng(slot.path, PageBitmap{slot.pixels.data(), slot.width, slot.height},
                     PixelBox{0, 0, slot.width, slot.height}, slot.overwrite);
        } catch (...) {
            // Nothing leaves the thread: the decoding rethrows it.
            failure = std::current_exception();
        }
        hold.lock();
        first_ = (first_ + 1) % kSlots;
        --count_;
        if (failure) {
            failure_ = failure;
            count_ = 0;
        }
        changed_.notify_all();
        if (failure_) return;
    }
}

}  // namespace kelvane::cli
