// Most-significant-bit-first reader of a pixel-data sub-block (EN 300 743
// 7.2.5.1). It keeps up to 64 bits ahead of the cursor in one word, so a
// pixel code or run length is a shift rather than a bounds check. Like
// BitReader, bits past the end of the data read as 0 while the cursor still
// advances, and no byte outside [data, data + size) is ever read.
#pragma once

#include <cstdint>

namespace kelvane {

class PixelCodeReader {
public:
    PixelCodeReader(const uint8_t* data, int32_t size, int32_t byteIndex)
        : data_(data),
          size_(size < 0 ? 0u : static_cast<uint32_t>(size)),
          next_(byteIndex < 0 ? 0u : static_cast<uint32_t>(byteIndex)) {}

    // Reads n bits, 1 <= n <= 32.
    uint32_t ReadBits(int n) {
        if (available_ < n) Refill();
        const uint32_t value = static_cast<uint32_t>(window_ >> (64 - n));
        window_ <<= n;
        available_ -= n;
        return value;
    }

    uint32_t ReadBit() { return ReadBits(1); }

    // The next n bits, 1 <= n <= 57, without moving the cursor: the top n
    // bits of the result, the bits below them 0 or the data's next bits.
    // One step of a pixel-code string peeks at all its bits at once and
    // then consumes as many as it took.
    uint64_t Peek(int n) {
        if (available_ < n) Refill();
        return window_;
    }

    // Moves the cursor n bits on, 0 <= n <= the bits of the last Peek.
    void Consume(int n) {
        window_ <<= n;
        available_ -= n;
    }

    void SkipBits(int64_t n) {
        if (n <= 0) return;
        if (n <= available_) {
            Drop(static_cast<int>(n));
            return;
        }
        const int64_t position = BitPosition() + n;
        next_ = static_cast<uint64_t>(position / 8);
        window_ = 0;
        available_ = 0;
        const int partial = static_cast<int>(position % 8);
        if (partial != 0) {
            Refill();
            Drop(partial);
        }
    }

    // Position of the cursor in bits from the start of the data.
    int64_t BitPosition() const { return static_cast<int64_t>(next_ * 8) - available_; }
    int64_t ByteIndex() const { return BitPosition() / 8; }
    int BitIndex() const { return static_cast<int>(BitPosition() % 8); }

    // True once the cursor has read or skipped bits beyond the end of the data.
    bool PastEnd() const { return BitPosition() > int64_t{size_} * 8; }

private:
    void Drop(int n) {
        // A shift by 64 is undefined; only SkipBits can drop a whole word.
        window_ = n < 64 ? window_ << n : 0;
        available_ -= n;
    }

    // Tops the window up with whole bytes to at least 57 bits. Bits of the
    // window below available_ are always those of the data (or 0 past its
    // end), and bits beyond it either 0 or the data's next bits, so OR-ing a
    // byte in again where it already partly stands leaves it unchanged.
    void Refill() {
        if (next_ + 8 <= size_) {
            const uint8_t* p = data_ + next_;
            const uint64_t word = (uint64_t{p[0]} << 56) | (uint64_t{p[1]} << 48) | (uint64_t{p[2]} << 40) |
                                  (uint64_t{p[3]} << 32) | (uint64_t{p[4]} << 24) | (uint64_t{p[5]} << 16) |
                                  (uint64_t{p[6]} << 8) | uint64_t{p[7]};
            window_ |= word >> available_;
            const int bytes = (64 - available_) / 8;
            next_ += bytes;
            available_ += 8 * bytes;
            return;
        }
        while (available_ <= 56) {
            const uint64_t byte = next_ < size_ ? data_[next_] : 0;
            window_ |= byte << (56 - available_);
            ++next_;
            available_ += 8;
        }
    }

    const uint8_t* data_;
    uint32_t size_;
    uint64_t next_;  // the first byte not yet in the window
    uint64_t window_ = 0;
    int available_ = 0;
};

}  // namespace kelvane
