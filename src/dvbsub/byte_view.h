// Bounded byte view for the segment parsers: big-endian reads at offsets,
// where a read outside the view yields 0 and latches a flag, so a parser can
// read its syntax top to bottom and decide once whether the bytes were there.
#pragma once

#include <cstdint>

namespace kelvane {

class ByteView {
public:
    ByteView(const uint8_t* data, int32_t size) : data_(data), size_(size < 0 ? 0 : size) {}

    uint8_t U8(int32_t offset) {
        if (!Holds(offset, 1)) {
            good_ = false;
            return 0;
        }
        return data_[offset];
    }

    uint16_t U16(int32_t offset) {
        if (!Holds(offset, 2)) {
            good_ = false;
            return 0;
        }
        return static_cast<uint16_t>((data_[offset] << 8) | data_[offset + 1]);
    }

    // True when [offset, offset + count) lies inside the view.
    bool Holds(int32_t offset, int32_t count) const {
        return offset >= 0 && count >= 0 && int64_t{offset} + count <= size_;
    }

    // False once any read fell outside the view.
    bool Good() const { return good_; }

private:
    const uint8_t* data_;
    int32_t size_;
    bool good_ = true;
};

}  // namespace kelvane
