#include "writers/png_queue.h"

#include "cli_error.h"
#include "output/output_file.h"

#include <algorithm>

namespace kelvane::cli {

std::vector<std::unique_ptr<PngQueue::Encoder>> PngQueue::Encoders(unsigned count) {
    std::vector<std::unique_ptr<Encoder>> encoders;
    for (unsigned i = 0; i < std::max(count, 1u); ++i) encoders.push_back(std::make_unique<Encoder>());
    return encoders;
}

PngQueue::PngQueue(unsigned encoders) : work_(Encoders(encoders)) {}

void PngQueue::Write(const std::string& path, const PageBitmap& page, const PixelBox& box, bool overwrite) {
    if (!BoxInPage(page, box)) throw CliError("no image to write to " + path);
    Page& slot = work_.Next();
    slot.path = path;
    slot.width = box.width;
    slot.height = box.height;
    slot.overwrite = overwrite;
    slot.pixels.resize(static_cast<size_t>(box.width) * box.height);
    for (int32_t y = 0; y < box.height; ++y) {
        const uint32_t* row = page.pixels + static_cast<size_t>(box.y + y) * page.width + box.x;
        std::copy(row, row + box.width, slot.pixels.data() + static_cast<size_t>(y) * box.width);
    }
    work_.Submit();
}

void PngQueue::Encoder::Work(const Page& page) {
    encoded_ =
        png_.Encode(PageBitmap{page.pixels.data(), page.width, page.height}, PixelBox{0, 0, page.width, page.height});
}

void PngQueue::Encoder::Finish(const Page& page) {
    if (!encoded_) throw CliError("cannot write " + page.path);
    OutputFile file(page.path, page.overwrite);
    file.Write(png_.Bytes().data(), png_.Bytes().size());
    file.Close();
}

}  // namespace kelvane::cli
