// Builders of EN 300 743 subtitling segments and PES data fields for the
// decoder tests, and small readers of the page bitmap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dvbsub/subtitle_decoder.h"
#include "support/byte_string.h"

namespace kelvane::test {

constexpr uint16_t kPage = 1;

// sync_byte, segment_type, page_id, segment_length (of body unless given).
inline Bytes Segment(uint8_t type, const Bytes& body, uint16_t pageId = kPage, int length = -1) {
    Bytes out{0x0F, type};
    Put16(out, pageId);
    Put16(out, length < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(length));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// data_identifier, subtitle_stream_id, the segments, end_of_PES_data_field_marker.
inline Bytes PesData(std::initializer_list<Bytes> segments, bool marker = true) {
    size_t size = 2 + (marker ? 1 : 0);
    for (const Bytes& s : segments) size += s.size();
    Bytes out;
    out.reserve(size);
    out.push_back(0x20);
    out.push_back(0x00);
    for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
    if (marker) out.push_back(0xFF);
    return out;
}

inline Bytes EndOfDisplaySet(uint16_t pageId = kPage) { return Segment(0x80, {}, pageId); }

struct PageEntry {
    uint8_t regionId;
    uint16_t x;
    uint16_t y;
};

// page_state 0 (normal case) keeps the regions and CLUTs of earlier display
// sets; 1 (acquisition point) and 2 (mode change) discard them.
inline Bytes PageCompositionBody(const std::vector<PageEntry>& regions, uint8_t timeOut = 5, uint8_t pageState = 0,
                                 uint8_t version = 0) {
    Bytes body{timeOut, static_cast<uint8_t>(version << 4 | pageState << 2)};
    for (const PageEntry& r : regions) {
        body.push_back(r.regionId);
        body.push_back(0xFF);
        Put16(body, r.x);
        Put16(body, r.y);
    }
    return body;
}

inline Bytes PageCompositionSegment(const std::vector<PageEntry>& regions, uint8_t timeOut = 5, uint8_t pageState = 0,
                                    uint8_t version = 0) {
    return Segment(0x10, PageCompositionBody(regions, timeOut, pageState, version));
}

struct ObjectEntry {
    uint16_t objectId;
    uint16_t x;
    uint16_t y;
    uint8_t objectType = 0;
};

struct RegionSpec {
    uint8_t regionId = 1;
    bool fill = false;
    uint16_t width = 64;
    uint16_t height = 32;
    uint8_t level = 3;
    uint8_t depth = 3;
    uint8_t clutId = 5;
    uint8_t code8 = 0;
    uint8_t code4 = 0;
    uint8_t code2 = 0;
    std::vector<ObjectEntry> objects;
};

inline Bytes RegionCompositionBody(const RegionSpec& r) {
    Bytes body{r.regionId, static_cast<uint8_t>(0x10 | (r.fill ? 0x08 : 0))};
    Put16(body, r.width);
    Put16(body, r.height);
    body.push_back(static_cast<uint8_t>(r.level << 5 | r.depth << 2));
    body.push_back(r.clutId);
    body.push_back(r.code8);
    body.push_back(static_cast<uint8_t>(r.code4 << 4 | r.code2 << 2));
    for (const ObjectEntry& o : r.objects) {
        Put16(body, o.objectId);
        Put16(body, static_cast<uint32_t>(o.objectType) << 14 | (o.x & 0x0FFF));
        Put16(body, 0xF000u | (o.y & 0x0FFF));
        if (o.objectType == 1 || o.objectType == 2) Put16(body, 0x0102);
    }
    return body;
}

inline Bytes RegionCompositionSegment(const RegionSpec& r) { return Segment(0x11, RegionCompositionBody(r)); }

struct ClutEntry {
    uint8_t entryId;
    uint8_t flags;  // 0x80 2-bit, 0x40 4-bit, 0x20 8-bit table
    uint8_t y, cr, cb, t;
    bool fullRange = true;
};

inline Bytes ClutDefinitionBody(uint8_t clutId, const std::vector<ClutEntry>& entries) {
    Bytes body{clutId, 0x00};
    for (const ClutEntry& e : entries) {
        body.push_back(e.entryId);
        body.push_back(static_cast<uint8_t>(e.flags | 0x1E | (e.fullRange ? 1 : 0)));
        if (e.fullRange) {
            body.insert(body.end(), {e.y, e.cr, e.cb, e.t});
        } else {
            Put16(body, static_cast<uint32_t>(e.y >> 2) << 10 | (e.cr >> 4) << 6 | (e.cb >> 4) << 2 | (e.t >> 6));
        }
    }
    return body;
}

inline Bytes ClutDefinitionSegment(uint8_t clutId, const std::vector<ClutEntry>& entries) {
    return Segment(0x12, ClutDefinitionBody(clutId, entries));
}

// Object data with coding method 0; bottom may be empty (drawn from top).
inline Bytes ObjectDataBody(uint16_t objectId, const Bytes& top, const Bytes& bottom, uint8_t codingMethod = 0) {
    Bytes body;
    Put16(body, objectId);
    body.push_back(static_cast<uint8_t>(0x10 | codingMethod << 2));
    Put16(body, static_cast<uint32_t>(top.size()));
    Put16(body, static_cast<uint32_t>(bottom.size()));
    body.insert(body.end(), top.begin(), top.end());
    body.insert(body.end(), bottom.begin(), bottom.end());
    return body;
}

inline Bytes ObjectDataSegment(uint16_t objectId, const Bytes& top, const Bytes& bottom = {}) {
    return Segment(0x13, ObjectDataBody(objectId, top, bottom));
}

inline Bytes DisplayDefinitionBody(uint16_t width, uint16_t height) {
    Bytes body{0x00};
    Put16(body, width - 1u);
    Put16(body, height - 1u);
    return body;
}

// Pixel data of one object line: an 8-bit string of run pixels of code,
// then the end of the line.
inline Bytes Line8(uint8_t code, int run) {
    Bytes out{0x12};
    while (run > 0) {
        int part = std::min(run, 127);
        out.push_back(0x00);
        out.push_back(static_cast<uint8_t>(0x80 | part));
        out.push_back(code);
        run -= part;
    }
    out.push_back(0x00);
    out.push_back(0x00);
    out.push_back(0xF0);
    return out;
}

// Bits written as text ("0001 0000 1 0 11"; spaces ignored), zero-padded to
// a whole byte.
inline Bytes Bits(const std::string& text) {
    Bytes out;
    int used = 0;
    for (char c : text) {
        if (c != '0' && c != '1') continue;
        if (used % 8 == 0) out.push_back(0);
        if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> (used % 8));
        ++used;
    }
    return out;
}

inline DecodeResult Decode(SubtitleDecoder& decoder, const Bytes& data, uint8_t* timeOut = nullptr) {
    uint8_t ignored = 0;
    return decoder.DecodePesData(data.data(), static_cast<int32_t>(data.size()), kPage, kPage,
                                 timeOut != nullptr ? timeOut : &ignored);
}

inline uint32_t Pixel(const SubtitleDecoder& decoder, int x, int y) {
    return decoder.Pixels()[static_cast<size_t>(y) * decoder.BitmapWidth() + x];
}

inline uint32_t Argb(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Number of pixels with a non-zero alpha byte.
inline int64_t OpaqueCount(const SubtitleDecoder& decoder) {
    int64_t count = 0;
    for (int64_t i = 0; i < int64_t{decoder.BitmapWidth()} * decoder.BitmapHeight(); ++i)
        count += (decoder.Pixels()[i] >> 24) != 0;
    return count;
}

}  // namespace kelvane::test
