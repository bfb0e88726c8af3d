// Page images encoded and written by a thread of their own while decoding
// goes on. Each page's box is copied into one of a few slots (the decoding
// waits while every slot is taken, so at most kSlots boxes are held), and
// the thread writes them in the order they came, each through OutputFile
// (whole under its name or absent). The first failure stops the writing:
// the pages after it are dropped, and it is thrown to the decoding at its
// next Write() or at Finish().
#pragma once

#include "images/page_image.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::cli {

class PngQueue {
public:
    PngQueue();
    // Without Finish() (the run is failing): the page being written is
    // finished, the rest dropped.
    ~PngQueue();
    PngQueue(const PngQueue&) = delete;
    PngQueue& operator=(const PngQueue&) = delete;

    // Hands over the `box` part of `page` for `path`, as WritePng() takes
    // it; the page may be changed once this returns. Throws CliError: a box
    // outside the page, or an earlier page's failure.
    void Write(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite);
    // Waits until every page handed over is written and stops the thread;
    // throws the first failure.
    void Finish();

private:
    static constexpr size_t kSlots = 3;

    struct Slot {
        std::string path;
        std::vector<uint32_t> pixels;  // the box's rows; kept between pages
        int32_t width = 0;
        int32_t height = 0;
        bool overwrite = false;
    };

    void Serve();
    void ThrowFailure();  // under lock_

    std::mutex lock_;
    std::condition_variable changed_;
    std::array<Slot, kSlots> slots_;
    size_t first_ = 0;  // the oldest slot handed over
    size_t count_ = 0;  // slots handed over and not yet written
    bool closing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace kelvane::cli
