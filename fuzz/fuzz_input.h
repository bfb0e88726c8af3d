// Splits one fuzz input into the pieces a target feeds to the library:
// a few leading parameter bytes, then records of a 2-byte big-endian
// length and that many bytes (the last record takes what is left).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvane::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next byte, or 0 once the input is used up.
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    uint16_t U16() {
        const uint16_t high = Byte();
        return static_cast<uint16_t>((high << 8) | Byte());
    }

    bool Done() const { return pos_ >= size_; }

    // The next record: at most the declared length, never past the input.
    bool NextRecord(const uint8_t*& record, size_t& length) {
        if (Done()) return false;
        const size_t declared = U16();
        const size_t left = size_ - pos_;
        length = declared < left ? declared : left;
        record = data_ + pos_;
        pos_ += length;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace kelvane::fuzz
