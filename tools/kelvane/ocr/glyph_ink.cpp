#include "ocr/glyph_ink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace kelvane::cli {

namespace {

constexpr uint8_t kOpaque = 128;
// Colours closer than this to the edge colour (0-255 per channel) are not
// a fill of their own.
constexpr int kDistinctColour = 48;
// A fill candidate is at least this share of the farthest colour's distance.
constexpr double kFarShare = 0.6;
// An outline colour lies at least this share of the box-to-fill distance
// away from their blends.
constexpr double kOffBlendLine = 0.25;
// Within an outline, the fill borders the box at most a quarter as often as
// the outline does.
constexpr size_t kFillBordersBox = 4;

struct ColourCount {
    size_t pixels = 0;
    size_t edge = 0;
};

uint32_t Rgb(uint32_t pixel) { return pixel & 0x00FFFFFFu; }

int Distance(uint32_t a, uint32_t b) {
    int red = std::abs(static_cast<int>(RedOf(a)) - RedOf(b));
    int green = std::abs(static_cast<int>(GreenOf(a)) - GreenOf(b));
    int blue = std::abs(static_cast<int>(BlueOf(a)) - BlueOf(b));
    return std::max({red, green, blue});
}

class BoxPixels {
public:
    BoxPixels(const PageBitmap& page, const PixelBox& box) : page_(page), box_(box) {}

    uint32_t At(int32_t x, int32_t y) const {
        return page_.pixels[static_cast<size_t>(box_.y + y) * page_.width + box_.x + x];
    }
    bool Opaque(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < box_.width && y < box_.height && AlphaOf(At(x, y)) >= kOpaque;
    }
    // Edges are looked for along the line only: on a page drawn in one field
    // every pixel lies next to a lost line.
    bool OnEdge(int32_t x, int32_t y) const { return !Opaque(x - 1, y) || !Opaque(x + 1, y); }

private:
    const PageBitmap& page_;
    const PixelBox& box_;
};

std::unordered_map<uint32_t, ColourCount> CountColours(const BoxPixels& pixels, const PixelBox& box) {
    std::unordered_map<uint32_t, ColourCount> colours;
    for (int32_t y = 0; y < box.height; ++y) {
        for (int32_t x = 0; x < box.width; ++x) {
            if (!pixels.Opaque(x, y)) continue;
            ColourCount& count = colours[Rgb(pixels.At(x, y))];
            ++count.pixels;
            count.edge += pixels.OnEdge(x, y) ? 1 : 0;
        }
    }
    return colours;
}

struct Palette {
    uint32_t edge = 0;
    uint32_t fill = 0;
    int fillDistance = 0;   // from the edge colour; 0: no outline, the ink is the alpha
    bool outlined = false;  // glyphs outlined in a third colour, on a box
    uint32_t outline = 0;
    int outlineDistance = 0;  // of the fill from the outline colour
};

// How far `colour` lies from the blends of the edge and fill colours, as a
// share of their distance (in plain RGB space).
double OffBlendLine(uint32_t colour, uint32_t edge, uint32_t fill) {
    double e[3] = {double(RedOf(edge)), double(GreenOf(edge)), double(BlueOf(edge))};
    double f[3] = {double(RedOf(fill)) - e[0], double(GreenOf(fill)) - e[1], double(BlueOf(fill)) - e[2]};
    double c[3] = {double(RedOf(colour)) - e[0], double(GreenOf(colour)) - e[1], double(BlueOf(colour)) - e[2]};
    double length2 = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
    double t = std::clamp((c[0] * f[0] + c[1] * f[1] + c[2] * f[2]) / length2, 0.0, 1.0);
    double off2 = 0;
    for (int i = 0; i < 3; ++i) off2 += (c[i] - t * f[i]) * (c[i] - t * f[i]);
    return std::sqrt(off2 / length2);
}

void FindEdgeAndFill(const std::unordered_map<uint32_t, ColourCount>& colours, Palette& palette) {
    size_t mostEdge = 0;
    for (const auto& [colour, count] : colours) {
        if (count.edge > mostEdge || (count.edge == mostEdge && colour < palette.edge)) {
            mostEdge = count.edge;
            palette.edge = colour;
        }
    }
    int farthest = 0;
    for (const auto& entry : colours) farthest = std::max(farthest, Distance(entry.first, palette.edge));
    if (farthest < kDistinctColour) return;
    size_t mostPixels = 0;
    for (const auto& [colour, count] : colours) {
        int distance = Distance(colour, palette.edge);
        if (distance >= farthest * kFarShare && count.pixels > mostPixels) {
            mostPixels = count.pixels;
            palette.fill = colour;
            palette.fillDistance = distance;
        }
    }
}

// On a box, an outline is the colour that borders the box colour most, when
// it is neither box nor fill nor a blend of the two, and the fill itself
// hardly borders the box. (Where the edge colour is the outline, the fill
// borders it all along.)
void FindOutline(const BoxPixels& pixels, const PixelBox& box, Palette& palette) {
    std::unordered_map<uint32_t, size_t> bordering;
    auto isEdge = [&](int32_t x, int32_t y) { return pixels.Opaque(x, y) && Rgb(pixels.At(x, y)) == palette.edge; };
    for (int32_t y = 0; y < box.height; ++y) {
        for (int32_t x = 0; x < box.width; ++x) {
            if (!pixels.Opaque(x, y) || isEdge(x, y)) continue;
            if (isEdge(x - 1, y) || isEdge(x + 1, y) || isEdge(x, y - 1) || isEdge(x, y + 1))
                ++bordering[Rgb(pixels.At(x, y))];
        }
    }
    size_t most = 0;
    for (const auto& [colour, count] : bordering) {
        if (count <= most || Distance(colour, palette.edge) < kDistinctColour ||
            Distance(colour, palette.fill) < kDistinctColour ||
            OffBlendLine(colour, palette.edge, palette.fill) < kOffBlendLine)
            continue;
        most = count;
        palette.outlined = true;
        palette.outline = colour;
        palette.outlineDistance = Distance(palette.fill, colour);
    }
    auto fill = bordering.find(palette.fill);
    if (fill != bordering.end() && fill->second * kFillBordersBox >= most) palette.outlined = false;
}

Palette FindPalette(const BoxPixels& pixels, const PixelBox& box) {
    Palette palette;
    FindEdgeAndFill(CountColours(pixels, box), palette);
    if (palette.fillDistance > 0) FindOutline(pixels, box, palette);
    return palette;
}

// The ink of a pixel's colour: its distance from the edge colour (and from
// the outline's), 255 at the fill's.
int ColourInk(uint32_t colour, const Palette& palette) {
    if (palette.fillDistance == 0) return 255;
    int ink = std::min(255, Distance(colour, palette.edge) * 255 / palette.fillDistance);
    if (palette.outlined) ink = std::min(ink, Distance(colour, palette.outline) * 255 / palette.outlineDistance);
    return ink;
}

}  // namespace

GreyImage GlyphInk(const PageBitmap& page, const PixelBox& box) {
    GreyImage ink;
    if (box.Empty() || box.x < 0 || box.y < 0 || box.x + box.width > page.width || box.y + box.height > page.height)
        return ink;
    ink.width = box.width;
    ink.height = box.height;
    ink.values.assign(static_cast<size_t>(box.width) * box.height, 0);
    BoxPixels pixels(page, box);
    Palette palette = FindPalette(pixels, box);
    for (int32_t y = 0; y < box.height; ++y) {
        for (int32_t x = 0; x < box.width; ++x) {
            uint32_t pixel = pixels.At(x, y);
            int alpha = AlphaOf(pixel);
            int colour = ColourInk(Rgb(pixel), palette);
            ink.values[static_cast<size_t>(y) * box.width + x] = static_cast<uint8_t>(colour * alpha / 255);
        }
    }
    return ink;
}

}  // namespace kelvane::cli
