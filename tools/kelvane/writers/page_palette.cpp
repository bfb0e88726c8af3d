#include "writers/page_palette.h"

#include "writers/colour_table.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

PagePalette BuildPalette(const PageBitmap& page, const std::vector<PixelBox>& windows) {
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
