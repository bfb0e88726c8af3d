// The pages' text is handed on while the file is decoded, in each stream's
// page order, with no more pages waiting than the recognition window.
#include "ocr/page_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane::cli {
namespace {

TEST(PageTexts, PagesAreHandedOnInOrderAsTheyAreReadNotAtTheEnd) {
    constexpr int kPages = 40;
    // One worker: at most four pages queued and one being read, and at most
    // twice that many results waiting for an earlier one.
    constexpr int kWindow = 10;
    PageTexts texts({"eng", "eng"}, 1, LiveCues::Finished);
    std::vector<std::vector<int>> handedOn(2);
    texts.OnPageText([&](size_t stream, const PageRecord& record, const std::string&) {
        handedOn[stream].push_back(record.number);
    });
    // A few opaque pixels, read quickly as no text.
    std::vector<uint32_t> pixels(720 * 576, 0);
    for (int y = 10; y < 18; ++y)
        for (int x = 10; x < 18; ++x) pixels[y * 720 + x] = 0xFFFFFFFFu;
    const PageBitmap bitmap{pixels.data(), 720, 576};
    int ended = 0;
    for (int number = 1; number <= kPages; ++number) {
        for (size_t stream = 0; stream < 2; ++stream) {
            PageRecord record;
            record.number = number;
            record.box = {10, 10, 8, 8};
            texts.Started(stream, record, bitmap);
            texts.Started(stream, record, bitmap);  // a second text format hands it over again
            record.startMs = number * 1000;
            record.endMs = number * 1000 + 500;
            texts.Ended(stream, record);
            ++ended;
        }
        const size_t waiting = static_cast<size_t>(ended) - handedOn[0].size() - handedOn[1].size();
        EXPECT_LE(waiting, static_cast<size_t>(kWindow + 1)) << "after page " << number;
    }
    texts.Finish(nullptr);
    for (const std::vector<int>& numbers : handedOn) {
        ASSERT_EQ(numbers.size(), static_cast<size_t>(kPages));
        for (int i = 0; i < kPages; ++i) EXPECT_EQ(numbers[i], i + 1);
    }
}

}  // namespace
}  // namespace kelvane::cli
