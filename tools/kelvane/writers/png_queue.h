// Page images encoded and written by threads of their own while decoding
// goes on. Page n is copied into slot n % slots (its box only; the decoding
// waits while the slot still holds a page not yet written) and encoded by
// encoder n % encoders, so that every slot and every encoder serves pages in
// turn and what they hold does not depend on timing. Pages are encoded side
// by side but written in the order they came, each through OutputFile (whole
// under its name or absent). The first failure in that order stops the
// writing: the pages after it are dropped, and it is thrown to the decoding
// at its next Write() or at Finish().
#pragma once

#include "images/page_image.h"
#include "images/png_encoder.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::cli {

class PngQueue {
public:
    // `encoders` threads (at least one), each with its encoder. Throws
    // std::bad_alloc or std::system_error when they cannot be had.
    explicit PngQueue(unsigned encoders = 1);
    // Without Finish() (the run is failing): the pages being written are
    // finished, the rest dropped.
    ~PngQueue();
    PngQueue(const PngQueue&) = delete;
    PngQueue& operator=(const PngQueue&) = delete;

    // Hands over the `box` part of `page` for `path`, as WritePng() takes
    // it; the page may be changed once this returns. Throws CliError: a box
    // outside the page, or an earlier page's failure.
    void Write(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite);
    // Waits until every page handed over is written and stops the threads;
    // throws the first failure.
    void Finish();

private:
    static constexpr size_t kSpareSlots = 2;  // pages waiting beyond one an encoder

    struct Slot {
        std::string path;
        std::vector<uint32_t> pixels;  // the box's rows; kept between pages
        int32_t width = 0;
        int32_t height = 0;
        bool overwrite = false;
    };

    void Serve(size_t encoder);
    bool Stopped() const { return abandoned_ || failure_ != nullptr; }  // under lock_
    void StopThreads();

    std::vector<std::unique_ptr<PngEncoder>> encoders_;
    std::vector<Slot> slots_;  // encoders + kSpareSlots
    std::mutex lock_;
    std::condition_variable changed_;
    uint64_t handed_ = 0;   // pages handed over
    uint64_t written_ = 0;  // pages written: the next to write is this one
    bool closing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace kelvane::cli
