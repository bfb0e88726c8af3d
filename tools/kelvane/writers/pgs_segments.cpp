#include "writers/pgs_segments.h"

#include <algorithm>
#include <cstddef>

namespace kelvane::cli {

namespace {

constexpr uint8_t kPalette = 0x14;
constexpr uint8_t kObject = 0x15;
constexpr uint8_t kComposition = 0x16;
constexpr uint8_t kWindows = 0x17;
constexpr uint8_t kEnd = 0x80;
constexpr uint8_t kEpochStart = 0x80;
constexpr uint8_t kNormalCase = 0x00;
constexpr uint8_t kFrameRate = 0x10;  // the value every stream carries
constexpr size_t kMaxSegment = 0xFFFF;
constexpr int32_t kMaxRun = 0x3FFF;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void Put24(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 16));
    Put16(out, value);
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value >> 16);
    Put16(out, value);
}

// A segment's file header and its own, for a body of `size` bytes; the PTS
// is taken modulo 2^32.
void SegmentHeader(std::vector<uint8_t>& out, int64_t pts, uint8_t type, size_t size) {
    out.push_back('P');
    out.push_back('G');
    Put32(out, static_cast<uint32_t>(pts));
    Put32(out, 0);  // DTS: decoding needs no lead in a file
    out.push_back(type);
    Put16(out, static_cast<uint32_t>(size));
}

void Segment(std::vector<uint8_t>& out, int64_t pts, uint8_t type, const std::vector<uint8_t>& body) {
    SegmentHeader(out, pts, type, body.size());
    out.insert(out.end(), body.begin(), body.end());
}

void Composition(std::vector<uint8_t>& out, int64_t pts, const PgsPage& page, uint8_t state,
                 const std::vector<PixelBox>& objects) {
    std::vector<uint8_t> body;
    Put16(body, static_cast<uint32_t>(page.width));
    Put16(body, static_cast<uint32_t>(page.height));
    body.push_back(kFrameRate);
    Put16(body, page.compositionNumber);
    body.push_back(state);
    body.push_back(0x00);  // palette_update_flag
    body.push_back(0x00);  // palette_id
    body.push_back(static_cast<uint8_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
        Put16(body, static_cast<uint32_t>(i));    // object_id
        body.push_back(static_cast<uint8_t>(i));  // window_id
        body.push_back(0x00);                     // not cropped, not forced
        Put16(body, static_cast<uint32_t>(objects[i].x));
        Put16(body, static_cast<uint32_t>(objects[i].y));
    }
    Segment(out, pts, kComposition, body);
}

void Windows(std::vector<uint8_t>& out, int64_t pts, const std::vector<PixelBox>& windows) {
    std::vector<uint8_t> body;
    body.push_back(static_cast<uint8_t>(windows.size()));
    for (size_t i = 0; i < windows.size(); ++i) {
        body.push_back(static_cast<uint8_t>(i));
        Put16(body, static_cast<uint32_t>(windows[i].x));
        Put16(body, static_cast<uint32_t>(windows[i].y));
        Put16(body, static_cast<uint32_t>(windows[i].width));
        Put16(body, static_cast<uint32_t>(windows[i].height));
    }
    Segment(out, pts, kWindows, body);
}

void Palette(std::vector<uint8_t>& out, int64_t pts, const std::vector<uint32_t>& colours, bool bt709) {
    std::vector<uint8_t> body = {0x00, 0x00};  // palette_id, palette_version_number
    for (size_t i = 0; i < colours.size(); ++i) {
        const YCbCrAlpha c = i == 0 ? YCbCrAlpha{16, 128, 128, 0} : ToYCbCr(colours[i], bt709);
        body.insert(body.end(), {static_cast<uint8_t>(i), c.y, c.cr, c.cb, c.alpha});
    }
    Segment(out, pts, kPalette, body);
}

// The object's data in as many segments as it needs: the first carries the
// data length (counting width and height) and the size.
void Object(std::vector<uint8_t>& out, int64_t pts, uint16_t id, const PixelBox& box,
            const std::vector<uint8_t>& code) {
    size_t done = 0;
    bool first = true;
    do {
        const size_t header = first ? 11 : 4;
        const size_t take = std::min(code.size() - done, kMaxSegment - header);
        const bool last = done + take == code.size();
        SegmentHeader(out, pts, kObject, header + take);
        Put16(out, id);
        out.push_back(0x00);  // object_version_number
        out.push_back(static_cast<uint8_t>((first ? 0x80 : 0x00) | (last ? 0x40 : 0x00)));
        if (first) {
            Put24(out, static_cast<uint32_t>(code.size() + 4));
            Put16(out, static_cast<uint32_t>(box.width));
            Put16(out, static_cast<uint32_t>(box.height));
        }
        out.insert(out.end(), code.begin() + static_cast<ptrdiff_t>(done),
                   code.begin() + static_cast<ptrdiff_t>(done + take));
        done += take;
        first = false;
    } while (done < code.size());
}

void Run(std::vector<uint8_t>& out, uint8_t colour, int32_t length) {
    if (colour != 0 && length <= 2) {
        out.push_back(colour);
        if (length == 2) out.push_back(colour);
        return;
    }
    out.push_back(0x00);
    const uint8_t flags = static_cast<uint8_t>((colour != 0 ? 0x80 : 0x00) | (length > 63 ? 0x40 : 0x00));
    if (length > 63) {
        out.push_back(static_cast<uint8_t>(flags | (length >> 8)));
        out.push_back(static_cast<uint8_t>(length));
    } else {
        out.push_back(static_cast<uint8_t>(flags | length));
    }
    if (colour != 0) out.push_back(colour);
}

// The object's code of one run, written without a branch on the run's
// kind into four bytes at `out`; the bytes the code takes.
size_t PutRun(uint8_t* out, uint8_t colour, uint32_t length) {
    const bool single = colour != 0 && length <= 2;  // the index once or twice
    const bool wide = length > 63;                   // 14 bits of length
    const auto flags = static_cast<uint8_t>((colour != 0 ? 0x80 : 0x00) | (wide ? 0x40 : 0x00));
    out[0] = single ? colour : 0x00;
    out[1] = single ? colour : static_cast<uint8_t>(flags | (wide ? length >> 8 : length));
    out[2] = wide ? static_cast<uint8_t>(length) : colour;
    out[3] = colour;
    return single ? length : 2 + (wide ? 1 : 0) + (colour != 0 ? 1 : 0);
}

template <typename Code>
std::vector<uint8_t> ShowSet(int64_t pts, const PgsPage& page, const std::vector<PixelBox>& windows,
                             const std::vector<uint32_t>& colours, Code code) {
    std::vector<uint8_t> out;
    Composition(out, pts, page, kEpochStart, windows);
    Windows(out, pts, windows);
    Palette(out, pts, colours, page.bt709);
    for (size_t i = 0; i < windows.size(); ++i) Object(out, pts, static_cast<uint16_t>(i), windows[i], code(i));
    Segment(out, pts, kEnd, {});
    return out;
}

}  // namespace

std::vector<uint8_t> PgsRunLength(const std::vector<uint8_t>& indices, int32_t width, int32_t height) {
    std::vector<uint8_t> out;
    out.reserve(indices.size() / 4 + 2 * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* x = indices.data() + static_cast<size_t>(y) * width;
        const uint8_t* const end = x + width;
        while (x < end) {
            const uint8_t colour = *x;
            const uint8_t* next = x + 1;
            while (next < end && *next == colour) ++next;
            // Runs longer than the code can hold follow each other.
            int64_t length = next - x;
            for (; length > kMaxRun; length -= kMaxRun) Run(out, colour, kMaxRun);
            Run(out, colour, static_cast<int32_t>(length));
            x = next;
        }
        out.push_back(0x00);
        out.push_back(0x00);
    }
    return out;
}

std::vector<uint8_t> PgsRunLength(const std::vector<uint32_t>& runs, int32_t width, int32_t height) {
    // At most four bytes a run or a part of one, and the end of each line.
    const size_t parts = runs.size() + static_cast<size_t>(width / kMaxRun + 1) * static_cast<size_t>(height);
    std::vector<uint8_t> out(4 * parts + 2 * static_cast<size_t>(height));
    size_t at = 0;
    uint32_t done = 0;  // of the line
    for (const uint32_t run : runs) {
        const auto colour = static_cast<uint8_t>(run >> 24);
        uint32_t length = run & 0xFFFFFF;
        done += length;
        for (; length > kMaxRun; length -= kMaxRun) at += PutRun(&out[at], colour, kMaxRun);
        at += PutRun(&out[at], colour, length);
        if (done < static_cast<uint32_t>(width)) continue;
        out[at++] = 0x00;
        out[at++] = 0x00;
        done = 0;
    }
    out.resize(at);
    return out;
}

std::vector<uint8_t> PgsShowSet(int64_t pts, const PgsPage& page, const std::vector<PixelBox>& windows,
                                const PagePalette& palette) {
    return ShowSet(pts, page, windows, palette.colours,
                   [&](size_t i) { return PgsRunLength(palette.indices[i], windows[i].width, windows[i].height); });
}

std::vector<uint8_t> PgsShowSet(int64_t pts, const PgsPage& page, const std::vector<PixelBox>& windows,
                                const PaletteRuns& palette) {
    return ShowSet(pts, page, windows, palette.colours,
                   [&](size_t i) { return PgsRunLength(palette.runs[i], windows[i].width, windows[i].height); });
}

std::vector<uint8_t> PgsAnchorSet(const PgsPage& page) {
    std::vector<uint8_t> out;
    Composition(out, 0, page, kEpochStart, {});
    Windows(out, 0, {});
    Segment(out, 0, kEnd, {});
    return out;
}

std::vector<uint8_t> PgsClearSet(int64_t pts, const PgsPage& page, const std::vector<PixelBox>& windows) {
    std::vector<uint8_t> out;
    Composition(out, pts, page, kNormalCase, {});
    Windows(out, pts, windows);
    Segment(out, pts, kEnd, {});
    return out;
}

}  // namespace kelvane::cli
