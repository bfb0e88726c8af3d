// Pixel data as encoders and receptions leave it: lines that end at the
// object's width without an end code, stray and lost bytes, fields cut
// short.
#include <gtest/gtest.h>

#include "dvbsub/object_scene.h"

namespace kelvane::test {
namespace {

// Objects at column 580 of the 600-pixel region: 20 pixels wide.
constexpr uint16_t kNarrowX = 580;
constexpr int kNarrow = 20;

// Rows 0 to rows - 1 of the object at column x, as field lines (rows) of
// count pixels each, then the row below them.
void ExpectRows(const ObjectScene& scene, int x, const std::vector<std::vector<uint32_t>>& rows, const char* name) {
    for (size_t y = 0; y < rows.size(); ++y) {
        const int count = static_cast<int>(rows[y].size());
        EXPECT_EQ(scene.Row(kRegionY + static_cast<int>(y), kRegionX + x, count), rows[y]) << name << ", row " << y;
    }
    const int below = kRegionY + static_cast<int>(rows.size());
    EXPECT_EQ(scene.Row(below, kRegionX + x, kNarrow), std::vector<uint32_t>(kNarrow, 0u)) << name << ", row below";
}

TEST(PixelDataDamage, LinesEndAtTheObjectsWidth) {
    struct Case {
        const char* name;
        Bytes line;  // pixel data of one line, written three times
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"8-bit, 00 00 end code", {0x12, 0x00, 0x94, 0x01, 0x00, 0x00, 0xF0}, Runs({{0x01, 20}})},
        {"8-bit, 00 F0", {0x12, 0x00, 0x94, 0x01, 0x00, 0xF0}, Runs({{0x01, 20}})},
        {"8-bit, no end code", {0x12, 0x00, 0x94, 0x01, 0xF0}, Runs({{0x01, 20}})},
        {"8-bit run across the width", {0x12, 0x00, 0x8F, 0x01, 0x00, 0x8F, 0x02, 0xF0}, Runs({{1, 15}, {2, 5}})},
        {"8-bit single pixels to the width", Concat({{0x12}, Bytes(20, 0x07), {0xF0}}), Runs({{0x07, 20}})},
        // 0000 1110 1011 0011: 20 pixels of code 3.
        {"4-bit, no end code", {0x11, 0x0E, 0xB3, 0xF0}, Runs({{0x33, 20}})},
        // 19 pixels of code 3, one of code 5, four stuffing bits.
        {"4-bit, full at half a byte", {0x11, 0x0E, 0xA3, 0x50, 0xF0}, Runs({{0x33, 19}, {0x55, 1}})},
        // 00 0 0 10 1000 10: 20 pixels of code 2, four stuffing bits.
        {"2-bit, no end code", {0x10, 0x0A, 0x20, 0xF0}, Runs({{0x88, 20}})},
        // 19 pixels of code 2 and one of code 1, end code and stuffing.
        {"2-bit, full inside a byte, end code", {0x10, 0x09, 0xE4, 0x00, 0xF0}, Runs({{0x88, 19}, {0x77, 1}})},
    };
    for (const Case& c : cases) {
        ObjectScene scene(256, 3, {{kObject, kNarrowX, 0}});
        scene.Draw(Concat({c.line, c.line, c.line}));
        ExpectRows(scene, kNarrowX, std::vector<std::vector<uint32_t>>(6, c.pixels), c.name);
        EXPECT_EQ(OpaqueCount(scene.decoder), 6 * kNarrow) << c.name;
    }
}

TEST(PixelDataDamage, StrayAndLostBytes) {
    const std::vector<uint32_t> one = Runs({{1, 3}}), two = Runs({{2, 3}}), three = Runs({{3, 3}});
    struct Case {
        const char* name;
        uint16_t x;
        Bytes top;  // drawn in both fields
        std::vector<std::vector<uint32_t>> lines;
    } cases[] = {
        {"stray bytes between lines",
         0,
         Concat({Line8(1, 3), {0x55}, Line8(2, 3), {0x00, 0x66, 0x03, 0x91}, Line8(3, 3)}),
         {one, two, three}},
        {"stray byte before the first line", 0, Concat({{0xA5}, Line8(1, 3), Line8(2, 3)}), {one, two}},
        {"line without its string's data type",
         0,
         Concat({{0x00, 0x83, 0x01, 0x00, 0x00, 0xF0}, Line8(2, 3)}),
         {std::vector<uint32_t>(3, 0u), two}},
        // A byte inside an 8-bit string is one more pixel.
        {"stray byte inside an 8-bit string",
         0,
         Concat({{0x12, 0x00, 0x85, 0x04, 0x33, 0x00, 0x85, 0x05, 0x00, 0x00, 0xF0}, Line8(2, 3)}),
         {Runs({{4, 5}, {0x33, 1}, {5, 5}}), two}},
        // ... and where it makes the line wider than the object, the string
        // still ends at the width and the next line is read as sent.
        {"stray byte inside a full 8-bit string",
         kNarrowX,
         Concat({{0x12, 0x00, 0x8A, 0x04, 0x33, 0x00, 0x8A, 0x05, 0x00, 0x00, 0xF0}, Line8(2, 3)}),
         {Runs({{4, 10}, {0x33, 1}, {5, 9}}), two}},
        // Two more codes (7, 7) inside a 4-bit string of codes 1 to 6.
        {"stray byte inside a 4-bit string",
         0,
         Concat({{0x11, 0x12, 0x34, 0x77, 0x56, 0x00, 0xF0}, Line8(2, 3)}),
         {Runs({{0x11, 1}, {0x22, 1}, {0x33, 1}, {0x44, 1}, {0x77, 2}, {0x55, 1}, {0x66, 1}}), two}},
        // The end code and end of line of the first line are lost: its
        // string reads on into the next line's data type (a pixel of code
        // 0x12) and run up to the width; the line after is read as sent.
        {"lost end code, string ends at the width",
         kNarrowX,
         Concat({{0x12, 0x00, 0x90, 0x01}, {0x12, 0x00, 0x90, 0x02, 0x00, 0x00, 0xF0}, Line8(3, 3)}),
         {Runs({{1, 16}, {0x12, 1}, {2, 3}}), three}},
    };
    for (const Case& c : cases) {
        ObjectScene scene(256, 3, {{kObject, c.x, 0}});
        scene.Draw(c.top);
        std::vector<std::vector<uint32_t>> rows;
        for (const auto& line : c.lines) rows.insert(rows.end(), {line, line});
        ExpectRows(scene, c.x, rows, c.name);
    }
}

// The object data segment of top and bottom with segment_length cut bytes
// short, those bytes left out, in a display set.
Bytes CutObject(const Bytes& top, const Bytes& bottom, int cut) {
    Bytes segment = ObjectDataSegment(kObject, top, bottom);
    const int length = static_cast<int>(segment.size()) - 6 - cut;
    segment[4] = static_cast<uint8_t>(length >> 8);
    segment[5] = static_cast<uint8_t>(length);
    segment.erase(segment.end() - cut, segment.end());
    return Concat({{0x20, 0x00}, segment, EndOfDisplaySet(), {0xFF}});
}

// A field that ends early keeps the lines it drew; a bottom field that is
// cut or draws no line is completed from the top field's lines.
TEST(PixelDataDamage, FieldsCutShort) {
    const Bytes top = Concat({Line8(1, 3), Line8(2, 3), Line8(3, 3)});
    const Bytes bottom = Concat({Line8(4, 3), Line8(5, 3), Line8(6, 3)});
    auto rows = [](std::initializer_list<int> codes) {
        std::vector<std::vector<uint32_t>> out;
        for (int code : codes) out.push_back(code < 0 ? std::vector<uint32_t>(3, 0u) : Runs({{code, 3}}));
        return out;
    };
    struct Case {
        const char* name;
        Bytes data;
        std::vector<std::vector<uint32_t>> rows;
    } cases[] = {
        {"whole", CutObject(top, bottom, 0), rows({1, 4, 2, 5, 3, 6})},
        {"cut in the bottom's second line", CutObject(top, bottom, 10), rows({1, 4, 2, 2, 3, 3})},
        {"cut in the top's last line", CutObject(top, bottom, 21 + 3), rows({1, 1, 2, 2})},
        {"bottom without an end of line", PesData({ObjectDataSegment(kObject, top, {0x12, 0x05}), EndOfDisplaySet()}),
         rows({1, 1, 2, 2, 3, 3})},
        {"bottom of stray bytes", PesData({ObjectDataSegment(kObject, top, {0x77, 0x66}), EndOfDisplaySet()}),
         rows({1, 1, 2, 2, 3, 3})},
        // A whole bottom field one line shorter is the object's shape.
        {"whole bottom field one line short",
         PesData({ObjectDataSegment(kObject, top, Concat({Line8(4, 3), Line8(5, 3)})), EndOfDisplaySet()}),
         rows({1, 4, 2, 5, 3})},
    };
    for (const Case& c : cases) {
        ObjectScene scene;
        EXPECT_EQ(Decode(scene.decoder, c.data), DecodeResult::EndOfDisplaySet) << c.name;
        ExpectRows(scene, 0, c.rows, c.name);
    }
}

}  // namespace
}  // namespace kelvane::test
