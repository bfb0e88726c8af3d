#include "writers/page_palette.h"

#include "writers/colour_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace kelvane::cli {

namespace {

constexpr size_t kEntries = 256;

int64_t Distance(uint32_t a, uint32_t b) {
    int64_t sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t d = static_cast<int64_t>((a >> shift) & 0xFF) - static_cast<int64_t>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

uint8_t Clamp(double value, double low, double high) {
    return static_cast<uint8_t>(std::lround(std::min(std::max(value, low), high)));
}

// Pages of more than 255 visible colours: the 255 most used and the nearest
// of them for the others.
PagePalette ReducedPalette(const PageBitmap& page, const std::vector<PixelBox>& windows) {
    ColourTable table;
    for (const PixelBox& box : windows) {
        for (int32_t y = box.y; y < box.y + box.height; ++y) {
            const uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
            // Subtitle pages are runs of one colour: one look-up a run.
            for (int32_t x = box.x; x < box.x + box.width;) {
                const uint32_t colour = row[x];
                int32_t end = x + 1;
                while (end < box.x + box.width && row[end] == colour) ++end;
                if (AlphaOf(colour) != 0) table.Find(colour).count += static_cast<uint32_t>(end - x);
                x = end;
            }
        }
    }
    std::vector<ColourTable::Entry> byUse = table.Entries();
    std::sort(byUse.begin(), byUse.end(), [](const ColourTable::Entry& a, const ColourTable::Entry& b) {
        return a.count != b.count ? a.count > b.count : a.colour < b.colour;
    });
    PagePalette palette;
    palette.colours.push_back(0);
    for (const ColourTable::Entry& entry : byUse) {
        uint8_t chosen = 0;
        if (palette.colours.size() < kEntries) {
            chosen = static_cast<uint8_t>(palette.colours.size());
            palette.colours.push_back(entry.colour);
        } else {
            size_t best = 1;
            for (size_t i = 2; i < palette.colours.size(); ++i) {
                if (Distance(entry.colour, palette.colours[i]) < Distance(entry.colour, palette.colours[best]))
                    best = i;
            }
            chosen = static_cast<uint8_t>(best);
        }
        table.Find(entry.colour).index = chosen;
    }
    for (const PixelBox& box : windows) {
        std::vector<uint8_t>& out = palette.indices.emplace_back();
        out.reserve(static_cast<size_t>(box.width) * box.height);
        for (int32_t y = box.y; y < box.y + box.height; ++y) {
            const uint32_t* row = page.pixels + static_cast<size_t>(y) * page.width;
            for (int32_t x = box.x; x < box.x + box.width;) {
                const uint32_t colour = row[x];
                int32_t end = x + 1;
                while (end < box.x + box.width && row[end] == colour) ++end;
                const uint8_t index = AlphaOf(colour) == 0 ? 0 : table.Find(colour).index;
                out.insert(out.end(), static_cast<size_t>(end - x), index);
                x = end;
            }
        }
    }
    return palette;
}

// The visible colours of `colours` by use, then by value, after entry 0:
// `ordered` gets them, `index` the place of each entry among them.
void OrderByUse(const BoxPalette& colours, std::vector<uint32_t>& ordered,
                std::array<uint8_t, BoxPalette::kMaxEntries>& index) {
    std::array<uint8_t, BoxPalette::kMaxEntries> byUse;
    const size_t size = colours.Size();
    for (size_t i = 0; i + 1 < size; ++i) byUse[i] = static_cast<uint8_t>(i + 1);
    std::sort(byUse.begin(), byUse.begin() + static_cast<ptrdiff_t>(size - 1), [&](uint8_t a, uint8_t b) {
        return colours.Count(a) != colours.Count(b) ? colours.Count(a) > colours.Count(b)
                                                    : colours.Colour(a) < colours.Colour(b);
    });
    index[0] = 0;
    ordered.assign(1, 0);
    for (size_t i = 0; i + 1 < size; ++i) {
        index[byUse[i]] = static_cast<uint8_t>(i + 1);
        ordered.push_back(colours.Colour(byUse[i]));
    }
}

size_t Area(const PixelBox& box) { return static_cast<size_t>(box.width) * static_cast<size_t>(box.height); }

}  // namespace

bool BuildPalette(BoxPalette& colours, const PageBitmap& page, const std::vector<PixelBox>& windows,
                  PagePalette& palette) {
    colours.Clear();
    for (const PixelBox& box : windows) {
        if (!colours.Add(page, box)) return false;
    }
    std::array<uint8_t, BoxPalette::kMaxEntries> index;
    OrderByUse(colours, palette.colours, index);
    palette.indices.resize(windows.size());
    const uint8_t* from = colours.Indices();
    for (size_t w = 0; w < windows.size(); ++w) {
        std::vector<uint8_t>& out = palette.indices[w];
        out.resize(Area(windows[w]));
        for (uint8_t& pixel : out) pixel = index[*from++];
    }
    return true;
}

bool BuildPaletteRuns(BoxPalette& colours, const PageBitmap& page, const std::vector<PixelBox>& windows,
                      PaletteRuns& palette) {
    colours.Clear();
    std::vector<size_t> ends;  // each window's runs end here
    for (const PixelBox& box : windows) {
        if (!colours.AddRuns(page, box)) return false;
        ends.push_back(colours.RunCount());
    }
    std::array<uint8_t, BoxPalette::kMaxEntries> index;
    OrderByUse(colours, palette.colours, index);
    palette.runs.resize(windows.size());
    const uint32_t* runs = colours.Runs();
    for (size_t w = 0, from = 0; w < windows.size(); from = ends[w++]) {
        std::vector<uint32_t>& out = palette.runs[w];
        out.resize(ends[w] - from);
        for (size_t i = 0; i < out.size(); ++i) {
            const uint32_t run = runs[from + i];
            out[i] = static_cast<uint32_t>(index[run >> 24]) << 24 | (run & BoxPalette::kMaxRunLength);
        }
    }
    return true;
}

PagePalette BuildPalette(const PageBitmap& page, const std::vector<PixelBox>& windows) {
    BoxPalette colours;
    PagePalette palette;
    return BuildPalette(colours, page, windows, palette) ? palette : ReducedPalette(page, windows);
}

YCbCrAlpha ToYCbCr(uint32_t pixel, bool bt709) {
    const double r = RedOf(pixel) / 255.0, g = GreenOf(pixel) / 255.0, b = BlueOf(pixel) / 255.0;
    const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114;
    const double luma = kr * r + (1 - kr - kb) * g + kb * b;
    const double cb = (b - luma) / (2 * (1 - kb));
    const double cr = (r - luma) / (2 * (1 - kr));
    return {Clamp(16 + 219 * luma, 16, 235), Clamp(128 + 224 * cr, 16, 240), Clamp(128 + 224 * cb, 16, 240),
            AlphaOf(pixel)};
}

}  // namespace kelvane::cli
