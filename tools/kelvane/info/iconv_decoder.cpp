/*
 * Turns bytes of a named character set into UTF-8 and keeps going on bad input: what iconv rejects
 * appears as \xNN escapes in the result. A small owner class opens and closes the conversion
 * descriptor, and the loop draws output through a fixed buffer until the input is used up.
 */
#include "info/iconv_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kelvane::cli {

std::string EscapeByte(uint8_t byte) {
    // Four characters and the terminating zero: byte 0x0A gives \x0A.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

namespace {

std::string EscapeAll(const uint8_t* bytes, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) out += EscapeByte(bytes[i]);
    return out;
}

class IconvHandle {
public:
    explicit IconvHandle(const char* charset) : handle_(iconv_open("UTF-8", charset)) {}
    ~IconvHandle() {
        if (Valid()) iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    // iconv_open reports failure as (iconv_t)-1, not as null, and that value must not reach
    // iconv_close.
    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};

}  // namespace

std::string ConvertToUtf8(const char* charset, const uint8_t* bytes, size_t length, size_t unitSize) {
    IconvHandle converter(charset);
    if (!converter.Valid()) return EscapeAll(bytes, length);

    std::string out;
    char buffer[256];
    // iconv takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    size_t inLeft = length;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1)) continue;
        // The buffer is full; in and inLeft already stand past what was converted, so the next
        // round goes on from there.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: escape one unit, reset the shift state, go on.
        size_t skip = std::min(unitSize, inLeft);
        // With unitSize 2 and one byte left, only that byte is escaped. unitSize must be at least
        // 1 for the loop to advance.
        out += EscapeAll(reinterpret_cast<const uint8_t*>(in), skip);
        in += skip;
        inLeft -= skip;
        iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    // A converter may hold back a last character until it is told that the input has ended; this
    // call writes it out.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(converter.Get(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    return out;
}

}  // namespace kelvane::cli
