// Most-significant-bit-first writer for hand-built H.264 and LATM syntax.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvane::test {

class BitWriter {
public:
    BitWriter& Bits(uint64_t value, int n) {
        for (int i = n - 1; i >= 0; --i) Bit(static_cast<int>((value >> i) & 1u));
        return *this;
    }
    BitWriter& Bit(int bit) {
        if (count_ % 8 == 0) bytes_.push_back(0);
        if (bit) bytes_.back() |= static_cast<uint8_t>(0x80u >> (count_ % 8));
        ++count_;
        return *this;
    }
    BitWriter& Ue(uint64_t value) {
        uint64_t code = value + 1;
        int bits = 0;
        while ((code >> bits) > 1) ++bits;
        Bits(0, bits);
        return Bits(code, bits + 1);
    }
    BitWriter& Se(int64_t value) { return Ue(value > 0 ? uint64_t(value) * 2 - 1 : uint64_t(-value) * 2); }
    // rbsp_trailing_bits(): a 1 and zeros to the byte end.
    std::vector<uint8_t> Rbsp() {
        Bit(1);
        while (count_ % 8 != 0) Bit(0);
        return bytes_;
    }
    std::vector<uint8_t> Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int count_ = 0;
};

// Inserts emulation prevention bytes: 00 00 followed by 00 to 03 becomes 00 00 03 ...
inline std::vector<uint8_t> Escape(const std::vector<uint8_t>& rbsp) {
    std::vector<uint8_t> out;
    int zeros = 0;
    for (uint8_t b : rbsp) {
        if (zeros >= 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    return out;
}

}  // namespace kelvane::test
