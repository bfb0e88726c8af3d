// Page images encoded and written by threads of their own while decoding
// goes on (OrderedWork): each page's box is copied for its encoder, the
// pages are encoded side by side and written in the order they came, each
// through OutputFile (whole under its name or absent). The first failure in
// that order stops the writing: the pages after it are dropped, and it is
// thrown to the decoding at its next Write() or at Finish().
#pragma once

#include "images/page_image.h"
#include "images/png_encoder.h"
#include "writers/ordered_work.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

class PngQueue {
public:
    // `encoders` threads (at least one), each with its encoder. Throws
    // std::bad_alloc or std::system_error when they cannot be had.
    explicit PngQueue(unsigned encoders = 1);
    PngQueue(const PngQueue&) = delete;
    PngQueue& operator=(const PngQueue&) = delete;

    // Hands over the `box` part of `page` for `path`, as WritePng() takes
    // it; the page may be changed once this returns. Throws CliError: a box
    // outside the page, or an earlier page's failure.
    void Write(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite);
    // Waits until every page handed over is written and stops the threads;
    // throws the first failure. Without it (the run is failing), the pages
    // being written are finished and the rest dropped.
    void Finish() { work_.Finish(); }

private:
    struct Page {
        std::string path;
        std::vector<uint32_t> pixels;  // the box's rows; kept between pages
        int32_t width = 0;
        int32_t height = 0;
        bool overwrite = false;
    };

    class Encoder {
    public:
        void Work(const Page& page);
        void Finish(const Page& page);

    private:
        PngEncoder png_;
        bool encoded_ = false;
    };

    static std::vector<std::unique_ptr<Encoder>> Encoders(unsigned count);

    OrderedWork<Page, Encoder> work_;
};

}  // namespace kelvane::cli
