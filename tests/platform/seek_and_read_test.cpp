// InputFile::SeekAndRead and SeekAndView against the Seek and Read they
// stand for: the same bytes, state and position for reads inside the
// buffer, across its end, at and past the end of the file, and while the
// stream is failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/input_file.h"
#include "support/ts_writer.h"

namespace kelvane {
namespace {

TEST(SeekAndReadTest, SameAsSeekThenRead) {
    std::vector<uint8_t> bytes(300000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    test::TempTsFile file(bytes);
    InputFile combined, viewed, separate;
    ASSERT_TRUE(combined.Open(file.widePath().c_str()));
    ASSERT_TRUE(viewed.Open(file.widePath().c_str()));
    ASSERT_TRUE(separate.Open(file.widePath().c_str()));
    // In order: buffered, backwards, across the 256 KiB buffer and back
    // before it, the last bytes, past the end (fails), while failed, and
    // again after a reset.
    const int64_t offsets[] = {0, 188, 94000, 376, 262100, 262144, 94000, 299812, 299900, 0, -1, 1000};
    for (int64_t offset : offsets) {
        if (offset < 0) {
            combined.ClearState();
            viewed.ClearState();
            separate.ClearState();
            continue;
        }
        uint8_t a[188] = {}, spare[188] = {}, b[188] = {};
        combined.SeekAndRead(offset, a, sizeof a);
        const uint8_t* v = viewed.SeekAndView(offset, spare, sizeof spare);
        if (!separate.Failed()) separate.Seek(offset, InputFile::SeekFrom::Begin);
        separate.Read(b, sizeof b);
        const std::vector<uint8_t> expected(b, b + 188);
        EXPECT_EQ(std::vector<uint8_t>(a, a + 188), expected) << offset;
        EXPECT_EQ(std::vector<uint8_t>(v, v + 188), expected) << offset;
        for (const InputFile* stream : {&combined, &viewed}) {
            EXPECT_EQ(stream->Good(), separate.Good()) << offset;
            EXPECT_EQ(stream->Eof(), separate.Eof()) << offset;
            EXPECT_EQ(stream->Failed(), separate.Failed()) << offset;
            EXPECT_EQ(stream->Tell(), separate.Tell()) << offset;
        }
    }
}

}  // namespace
}  // namespace kelvane
