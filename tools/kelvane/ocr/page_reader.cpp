#include "ocr/page_reader.h"

#include "ocr/colour_class.h"
#include "ocr/dot_row.h"
#include "ocr/glyph_ink.h"
#include "ocr/lost_lines.h"
#include "ocr/row_image.h"
#include "ocr/row_text.h"
#include "ocr/text_rows.h"

#include <algorithm>
#include <cmath>

namespace kelvane::cli {

namespace {

// A single row whose middle is this close to the page's (as a share of the
// page width) is centred.
constexpr double kCentredRow = 0.1;
// Ink of the fill itself, not of its blends with the outline.
constexpr uint8_t kPureFill = 250;

// Rows share the edge, or the middle, whose place varies least among them.
CueAlign RowsAlignment(const std::vector<TextRow>& rows, int32_t pageWidth, int32_t boxX) {
    if (rows.size() == 1) {
        double middle = (boxX + (rows[0].left + rows[0].right) / 2.0) / pageWidth;
        if (std::abs(middle - 0.5) <= kCentredRow) return CueAlign::Center;
        return middle < 0.5 ? CueAlign::Start : CueAlign::End;
    }
    auto spread = [&](auto edge) {
        auto [low, high] = std::minmax_element(rows.begin(), rows.end(),
                                               [&](const TextRow& a, const TextRow& b) { return edge(a) < edge(b); });
        return edge(*high) - edge(*low);
    };
    double left = spread([](const TextRow& r) { return double(r.left); });
    double middle = spread([](const TextRow& r) { return (r.left + r.right) / 2.0; });
    double right = spread([](const TextRow& r) { return double(r.right); });
    if (middle <= left && middle <= right) return CueAlign::Center;
    return left <= right ? CueAlign::Start : CueAlign::End;
}

// The mean colour of the pure fill pixels of the row's columns left to
// right-1, as a colour class.
std::string RowColour(const PageCutout& page, const GreyImage& ink, const TextRow& row, int32_t left, int32_t right) {
    uint64_t sum[3] = {0, 0, 0};
    uint64_t count = 0;
    for (int32_t y = row.top; y < row.bottom; ++y) {
        for (int32_t x = std::max(left, row.left); x < std::min(right, row.right); ++x) {
            if (ink.At(x, y) < kPureFill) continue;
            uint32_t pixel = page.pixels[size_t(y) * page.box.width + x];
            sum[0] += RedOf(pixel);
            sum[1] += GreenOf(pixel);
            sum[2] += BlueOf(pixel);
            ++count;
        }
    }
    if (count == 0) return {};
    return ColourClass(uint8_t(sum[0] / count), uint8_t(sum[1] / count), uint8_t(sum[2] / count));
}

// The row's words in their colours, joined where one colour goes on;
// empty when the whole row has one colour.
std::vector<CueSpan> ColourSpans(const PageCutout& page, const GreyImage& ink, const TextRow& row,
                                 const std::vector<TesseractReader::Word>& words) {
    std::vector<CueSpan> spans;
    for (const TesseractReader::Word& word : words) {
        std::string text = RowText(word.text);
        if (text.empty()) continue;
        int32_t left = static_cast<int32_t>(std::floor(RowImageColumn(row, word.left)));
        int32_t right = static_cast<int32_t>(std::ceil(RowImageColumn(row, word.right))) + 1;
        std::string colour = RowColour(page, ink, row, left, right);
        if (!spans.empty() && spans.back().colour == colour) {
            spans.back().text += " " + text;
        } else {
            if (!spans.empty()) spans.back().text += " ";
            spans.push_back({text, colour});
        }
    }
    if (spans.size() < 2) spans.clear();
    return spans;
}

CuePlacement Placement(const std::vector<TextRow>& rows, const PageCutout& page) {
    CuePlacement placement;
    int32_t left = page.box.width, right = 0;
    for (const TextRow& row : rows) {
        left = std::min(left, row.left);
        right = std::max(right, row.right);
    }
    placement.top = double(page.box.y + rows.front().top) / page.pageHeight;
    placement.bottom = double(page.box.y + rows.back().bottom) / page.pageHeight;
    placement.left = double(page.box.x + left) / page.pageWidth;
    placement.right = double(page.box.x + right) / page.pageWidth;
    placement.align = RowsAlignment(rows, page.pageWidth, page.box.x);
    return placement;
}

}  // namespace

RecognisedPage PageReader::Read(const PageCutout& page) {
    RecognisedPage result;
    const PixelBox whole{0, 0, page.box.width, page.box.height};
    GreyImage ink = GlyphInk(page.Bitmap(), whole);
    std::vector<int32_t> lost = LostLines(ink);
    // The glyphs' colours are told apart again on the mended page: a lost
    // line makes every pixel next to it look like an edge.
    PageCutout mended = lost.empty() ? PageCutout{} : WithLinesRepeated(page, lost);
    if (!lost.empty()) ink = GlyphInk(mended.Bitmap(), whole);
    const PageCutout& shown = lost.empty() ? page : mended;
    std::vector<TextRow> rows;
    for (const TextRow& row : FindTextRows(ink)) {
        std::vector<CueSpan> spans;
        std::string text = DotRowText(ink, row, page.pageHeight);
        if (text.empty()) {
            text = RowText(reader_.ReadRow(RowImage(ink, row)));
            if (!text.empty()) spans = ColourSpans(shown, ink, row, reader_.Words());
        }
        if (text.empty()) continue;
        if (!spans.empty()) {
            text.clear();
            for (const CueSpan& span : spans) text += span.text;
        }
        result.lines.push_back(std::move(text));
        result.colours.push_back(spans.empty() ? RowColour(shown, ink, row, row.left, row.right) : "");
        result.spans.push_back(std::move(spans));
        rows.push_back(row);
    }
    if (!rows.empty() && page.pageWidth > 0 && page.pageHeight > 0) result.placement = Placement(rows, page);
    return result;
}

}  // namespace kelvane::cli
