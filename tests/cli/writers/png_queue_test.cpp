// Page images written by encoding threads: the same bytes as on the
// decoding thread from a page reused at once, in order; a failure stops
// the writing, is thrown to the caller and leaves no cut file.
#include "cli_error.h"
#include "temp_directory.h"
#include "writers/png_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace kelvane::cli {
namespace {

using testing::TempDirectory;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A page whose pixels differ from one number to the next.
void Paint(std::vector<uint32_t>& pixels, int number) {
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i + number) % 5 == 0 ? 0u : 0xFF000000u | static_cast<uint32_t>(i * 2654435761u + number);
}

// Nothing but whole files: no temporary name left.
bool OnlyWholeFiles(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".part") != std::string::npos) return false;
    return true;
}

// One encoder, and several that encode side by side.
constexpr unsigned kEncoderCounts[] = {1, 3};

TEST(PngQueueTest, WritesWhatTheDecodingThreadWritesFromAPageReusedAtOnce) {
    for (unsigned encoders : kEncoderCounts) {
        SCOPED_TRACE(std::to_string(encoders) + " encoders");
        TempDirectory queued, direct;
        std::vector<uint32_t> pixels(64 * 40);
        const PageBitmap page{pixels.data(), 64, 40};
        const PixelBox boxes[] = {{0, 0, 64, 40}, {3, 5, 20, 7}, {63, 39, 1, 1}, {10, 0, 54, 40}};
        PngQueue queue(encoders);
        // More pages than slots, so that the decoding waits for free ones.
        for (int number = 1; number <= 12; ++number) {
            Paint(pixels, number);
            const std::string name = std::to_string(number) + ".png";
            const PixelBox& box = boxes[number % 4];
            WritePng(direct / name, page, box, false);
            queue.Write(queued / name, page, box, false);
        }
        queue.Finish();
        for (int number = 1; number <= 12; ++number) {
            const std::string name = std::to_string(number) + ".png";
            ASSERT_TRUE(fs::exists(queued / name)) << name;
            EXPECT_EQ(Bytes(queued / name), Bytes(direct / name)) << name;
        }
    }
}

TEST(PngQueueTest, AFailureStopsTheWritingAndReachesTheCaller) {
    for (unsigned encoders : kEncoderCounts) {
        SCOPED_TRACE(std::to_string(encoders) + " encoders");
        TempDirectory dir;
        std::vector<uint32_t> pixels(32 * 16);
        const PageBitmap page{pixels.data(), 32, 16};
        std::ofstream(dir / "3.png") << "taken";
        std::optional<std::string> error;
        {
            PngQueue queue(encoders);
            try {
                for (int number = 1; number <= 10; ++number) {
                    Paint(pixels, number);
                    queue.Write(dir / (std::to_string(number) + ".png"), page, {0, 0, 32, 16}, false);
                }
                queue.Finish();
            } catch (const CliError& e) {
                error = e.what();
            }
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(dir / "3.png"), std::string::npos) << *error;
        EXPECT_TRUE(fs::exists(dir / "1.png"));
        EXPECT_TRUE(fs::exists(dir / "2.png"));
        EXPECT_EQ(Bytes(dir / "3.png"), "taken");
        for (int number = 4; number <= 10; ++number)
            EXPECT_FALSE(fs::exists(dir / (std::to_string(number) + ".png"))) << number;
        EXPECT_TRUE(OnlyWholeFiles(dir.Path()));
    }
}

TEST(PngQueueTest, RefusesABoxOutsideThePageBeforeCopyingIt) {
    TempDirectory dir;
    std::vector<uint32_t> pixels(8 * 8, 0xFFFFFFFFu);
    const PageBitmap page{pixels.data(), 8, 8};
    PngQueue queue;
    for (const PixelBox& box : {PixelBox{0, 0, 0, 4}, PixelBox{-1, 0, 4, 4}, PixelBox{5, 5, 4, 2}, PixelBox{0, 1, 8, 8},
                                PixelBox{2, 0, 0x7FFFFFFF, 1}})
        EXPECT_THROW(queue.Write(dir / "x.png", page, box, false), CliError);
    queue.Finish();
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST(PngQueueTest, DroppedWithoutFinishLeavesOnlyWholeFiles) {
    for (unsigned encoders : kEncoderCounts) {
        SCOPED_TRACE(std::to_string(encoders) + " encoders");
        TempDirectory dir;
        std::vector<uint32_t> pixels(256 * 128);
        const PageBitmap page{pixels.data(), 256, 128};
        {
            PngQueue queue(encoders);
            for (int number = 1; number <= 6; ++number) {
                Paint(pixels, number);
                queue.Write(dir / (std::to_string(number) + ".png"), page, {0, 0, 256, 128}, false);
            }
        }
        EXPECT_TRUE(OnlyWholeFiles(dir.Path()));
    }
}

}  // namespace
}  // namespace kelvane::cli
