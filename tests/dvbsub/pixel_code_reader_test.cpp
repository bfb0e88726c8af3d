// PixelCodeReader: every mix of reads and skips from every start gives the
// bits and cursor that reading the data bit by bit gives, inside the data,
// across its end and past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dvbsub/pixel_code_reader.h"

namespace kelvane {
namespace {

// Bit position of the data, most significant first; 0 past its end.
uint32_t BitAt(const std::vector<uint8_t>& data, int64_t position) {
    if (position >= static_cast<int64_t>(data.size()) * 8) return 0;
    return (data[position / 8] >> (7 - position % 8)) & 1u;
}

uint32_t BitsAt(const std::vector<uint8_t>& data, int64_t position, int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = (value << 1) | BitAt(data, position + i);
    return value;
}

std::vector<uint8_t> PatternBytes(int count) {
    std::vector<uint8_t> data;
    uint32_t state = 0x9E3779B9u;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        data.push_back(static_cast<uint8_t>(state >> 24));
    }
    return data;
}

TEST(PixelCodeReader, ReadsAndSkipsEqualTheBitsOfTheData) {
    const std::vector<uint8_t> data = PatternBytes(41);
    const int32_t size = static_cast<int32_t>(data.size());
    // Widths of the pixel-code grammars, whole words, and skips of every map
    // table, of stuffing and of more than the reader holds.
    const int widths[] = {1, 2, 3, 4, 7, 8, 32, 5, 6, 25, 24, 31};
    const int skips[] = {0, 4, 16, 1, 32, 128, 7, 63, 64, 65, 2, 130};
    for (int32_t start = 0; start <= size + 2; ++start) {
        for (int order = 0; order < 12; ++order) {
            PixelCodeReader reader(data.data(), size, start);
            int64_t position = int64_t{start} * 8;
            for (int step = 0; step < 40; ++step) {
                const int pick = (order * 7 + step * 5) % 12;
                if ((step + order) % 3 == 2) {
                    reader.SkipBits(skips[pick]);
                    position += skips[pick];
                } else {
                    ASSERT_EQ(reader.ReadBits(widths[pick]), BitsAt(data, position, widths[pick]))
                        << "start " << start << " order " << order << " step " << step;
                    position += widths[pick];
                }
                ASSERT_EQ(reader.BitPosition(), position) << "start " << start << " step " << step;
                ASSERT_EQ(reader.ByteIndex(), position / 8);
                ASSERT_EQ(reader.BitIndex(), position % 8);
                ASSERT_EQ(reader.PastEnd(), position > int64_t{size} * 8);
            }
        }
    }
}

TEST(PixelCodeReader, NothingIsReadOutsideTheData) {
    // The bytes after the view are 0xFF: a read outside would show ones.
    const std::vector<uint8_t> memory = {0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int32_t size = 0; size <= 3; ++size) {
        PixelCodeReader reader(memory.data(), size, 0);
        for (int32_t byte = 0; byte < 8; ++byte) {
            const uint32_t expected = byte < size ? memory[byte] : 0u;
            EXPECT_EQ(reader.ReadBits(8), expected) << "size " << size << " byte " << byte;
        }
        EXPECT_TRUE(reader.PastEnd());
    }
}

}  // namespace
}  // namespace kelvane
