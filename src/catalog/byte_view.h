// A bounded, read-only view of bytes: reads outside it give 0, and Has()
// tells before a record is taken whether all of its bytes are inside.
#pragma once

#include <cstdint>
#include <cstring>

namespace kelvane {

class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, int32_t size) : data_(data), size_(size < 0 ? 0 : size) {}

    int32_t Size() const { return size_; }

    // True when [position, position + count) lies inside the view.
    bool Has(int32_t position, int32_t count) const {
        return position >= 0 && count >= 0 && int64_t{position} + count <= size_;
    }

    uint8_t At(int32_t position) const { return Has(position, 1) ? data_[position] : 0; }

    uint16_t U16(int32_t position) const {
        return static_cast<uint16_t>((At(position) << 8) | At(position + 1));
    }

    // The bytes [position, position + count), cut to the view.
    ByteView Sub(int32_t position, int32_t count) const {
        if (position < 0 || position >= size_ || count <= 0) return {};
        int64_t end = int64_t{position} + count;
        return ByteView(data_ + position, static_cast<int32_t>(end > size_ ? size_ - position : count));
    }

    // Copies min(count, bytes left from position) bytes to destination;
    // returns the count copied.
    int32_t CopyTo(uint8_t* destination, int32_t position, int32_t count) const {
        ByteView part = Sub(position, count);
        if (part.size_ > 0) std::memcpy(destination, part.data_, static_cast<size_t>(part.size_));
        return part.size_;
    }

private:
    const uint8_t* data_ = nullptr;
    int32_t size_ = 0;
};

}  // namespace kelvane
