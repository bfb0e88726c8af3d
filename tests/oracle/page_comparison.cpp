#include "oracle/page_comparison.h"

#include <algorithm>
#include <cstdio>

namespace kelvane::test {
namespace {

// The library turns Y, Cr, Cb into RGB in full range (Y unchanged, Cr and
// Cb scaled by 1.402, 0.34414 / 0.71414 and 1.772), libavcodec in the
// limited range of BT.601 (Y from 16 to 235 scaled by 255/219, Cr and Cb
// by 255/224 on top). Both read the same Cr' and Cb', so libavcodec's
// channel is kChroma * channel + (kLuma - kChroma) * Y - 16 * kLuma, with Y
// recovered from the library's three channels by the inverse of its
// conversion.
constexpr double kLuma = 255.0 / 219.0;
constexpr double kChroma = 255.0 / 224.0;
constexpr double kRedShare = 0.71414 / 1.402;
constexpr double kBlueShare = 0.34414 / 1.772;
constexpr double kLumaWeight[3] = {kRedShare / (1 + kRedShare + kBlueShare), 1 / (1 + kRedShare + kBlueShare),
                                   kBlueShare / (1 + kRedShare + kBlueShare)};

// Full-range results reach from Y 0 with Cb' -128 to Y 255 with Cb' 127.
constexpr double kLowestFullRange = -1.772 * 128;
constexpr double kHighestFullRange = 255 + 1.772 * 127;

// libavcodec computes in fixed-point arithmetic and rounds: its channel may
// lie up to one step from the exact value.
constexpr double kLibavRounding = 1.0;

struct Interval {
    double low;
    double high;
};

// The values the library's conversion could have had before it truncated
// toward zero and clamped to 0..255.
Interval BeforeTruncation(uint32_t channel) {
    if (channel == 255) return {255.0, kHighestFullRange};
    if (channel == 0) return {kLowestFullRange, 1.0};
    return {static_cast<double>(channel), channel + 1.0};
}

uint32_t Channel(uint32_t pixel, int c) { return (pixel >> (16 - 8 * c)) & 0xFF; }

}  // namespace

bool ColoursAgree(uint32_t library, uint32_t libav) {
    if ((library >> 24) != (libav >> 24)) return false;
    Interval in[3];
    for (int c = 0; c < 3; ++c) in[c] = BeforeTruncation(Channel(library, c));
    for (int c = 0; c < 3; ++c) {
        // Every weight is positive, so the bounds map to the bounds.
        double low = -16 * kLuma, high = -16 * kLuma;
        for (int j = 0; j < 3; ++j) {
            double weight = (kLuma - kChroma) * kLumaWeight[j] + (j == c ? kChroma : 0.0);
            low += weight * in[j].low;
            high += weight * in[j].high;
        }
        low = std::clamp(low, 0.0, 255.0) - kLibavRounding;
        high = std::clamp(high, 0.0, 255.0) + kLibavRounding;
        double value = Channel(libav, c);
        if (value < low || value > high) return false;
    }
    return true;
}

PageComparison ComparePages(const SubtitleDecoder& decoder, const Canvas& canvas, ColourSource source) {
    PageComparison result;
    if (decoder.BitmapWidth() != canvas.width || decoder.BitmapHeight() != canvas.height) {
        result.sizeDiffers = true;
        result.firstDifference = "library " + std::to_string(decoder.BitmapWidth()) + " x " +
                                 std::to_string(decoder.BitmapHeight()) + ", libavcodec " +
                                 std::to_string(canvas.width) + " x " + std::to_string(canvas.height);
        return result;
    }
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            uint32_t library = decoder.Pixels()[static_cast<size_t>(y) * decoder.BitmapWidth() + x];
            uint32_t libav = canvas.At(x, y);
            bool libraryVisible = (library >> 24) != 0;
            bool libavVisible = (libav >> 24) != 0;
            result.visiblePixels += libraryVisible;
            bool differs;
            if (libraryVisible != libavVisible) {
                differs = true;
                ++result.visibilityDifferences;
            } else {
                differs = libraryVisible && source == ColourSource::DefinedClut && !ColoursAgree(library, libav);
                result.colourDifferences += differs;
            }
            if (differs && result.firstDifference.empty()) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): library 0x%08X, libavcodec 0x%08X", x, y, library, libav);
                result.firstDifference = text;
            }
        }
    }
    return result;
}

::testing::AssertionResult SamePage(const SubtitleDecoder& decoder, const Canvas& canvas, ColourSource source) {
    PageComparison c = ComparePages(decoder, canvas, source);
    if (c.Agrees()) return ::testing::AssertionSuccess() << c.visiblePixels << " visible pixels agree";
    if (c.sizeDiffers) return ::testing::AssertionFailure() << "page sizes differ: " << c.firstDifference;
    return ::testing::AssertionFailure() << c.visiblePixels << " visible pixels in the library's page; "
                                         << c.visibilityDifferences << " visible in one page only, "
                                         << c.colourDifferences << " of other colour; first at " << c.firstDifference;
}

}  // namespace kelvane::test
