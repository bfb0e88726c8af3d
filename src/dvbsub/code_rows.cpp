// Rows of codes as pixels. A region of 4 or 16 colours (4- and 16-entry
// CLUTs give each code the pixel of its high nibble) is drawn on x86 with
// PSHUFB: the high nibbles of sixteen codes index each of the four byte
// planes of the sixteen pixels at once, and the planes are interleaved into
// pixels. Other regions, and processors without SSSE3, look each code up.
#include "dvbsub/code_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVANE_X86_ROWS 1
#endif

namespace kelvane {
namespace {

bool DrawByCodes(uint32_t* row, const uint8_t* codes, int32_t width, const CodeColours& colours) {
    uint32_t written = 0;
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t eight;
        std::memcpy(&eight, codes + x, sizeof eight);
        if (eight == (eight & 0xFF) * 0x0101010101010101ull) {
            const uint32_t pixel = colours.pixels[eight & 0xFF];
            std::fill_n(row + x, 8, pixel);
            written |= pixel;
            continue;
        }
        for (int32_t i = x; i < x + 8; ++i) {
            const uint32_t pixel = colours.pixels[codes[i]];
            row[i] = pixel;
            written |= pixel;
        }
    }
    for (; x < width; ++x) {
        const uint32_t pixel = colours.pixels[codes[x]];
        row[x] = pixel;
        written |= pixel;
    }
    return (written >> 24) != 0;
}

#ifdef KELVANE_X86_ROWS

// The codes that a nibble way leaves over at the end of a row.
bool DrawTail(uint32_t* row, const uint8_t* codes, int32_t x, int32_t width, const CodeColours& colours) {
    uint32_t written = 0;
    for (; x < width; ++x) {
        row[x] = colours.pixels[codes[x]];
        written |= row[x];
    }
    return (written >> 24) != 0;
}

// x86 keeps a pixel's bytes blue, green, red, alpha in memory: plane 3 is
// the alpha.
__attribute__((target("ssse3"))) bool DrawNibblesSsse3(uint32_t* row, const uint8_t* codes, int32_t width,
                                                       const CodeColours& colours) {
    const __m128i* planes = reinterpret_cast<const __m128i*>(colours.planes);
    const __m128i blue = _mm_loadu_si128(planes);
    const __m128i green = _mm_loadu_si128(planes + 1);
    const __m128i red = _mm_loadu_si128(planes + 2);
    const __m128i alpha = _mm_loadu_si128(planes + 3);
    const __m128i lowNibbles = _mm_set1_epi8(0x0F);
    __m128i alphas = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + x));
        const __m128i nibbles = _mm_and_si128(_mm_srli_epi16(sixteen, 4), lowNibbles);
        const __m128i b = _mm_shuffle_epi8(blue, nibbles);
        const __m128i g = _mm_shuffle_epi8(green, nibbles);
        const __m128i r = _mm_shuffle_epi8(red, nibbles);
        const __m128i a = _mm_shuffle_epi8(alpha, nibbles);
        alphas = _mm_or_si128(alphas, a);
        const __m128i bgLow = _mm_unpacklo_epi8(b, g);
        const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i raLow = _mm_unpacklo_epi8(r, a);
        const __m128i raHigh = _mm_unpackhi_epi8(r, a);
        __m128i* out = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(bgLow, raLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bgLow, raLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
    }
    const bool visible = _mm_movemask_epi8(_mm_cmpeq_epi8(alphas, _mm_setzero_si128())) != 0xFFFF;
    return DrawTail(row, codes, x, width, colours) || visible;
}

// The same with 32 codes a step. PSHUFB and the unpacking work within each
// 128-bit lane, so the codes are first put in the order 0-3, 8-11, 16-19,
// 24-27 (low lane), 4-7, 12-15, 20-23, 28-31 (high lane): the unpacked
// words then hold pixels 0-7, 8-15, 16-23 and 24-31.
__attribute__((target("avx2"))) bool DrawNibblesAvx2(uint32_t* row, const uint8_t* codes, int32_t width,
                                                     const CodeColours& colours) {
    const __m128i* planes = reinterpret_cast<const __m128i*>(colours.planes);
    const __m256i blue = _mm256_broadcastsi128_si256(_mm_loadu_si128(planes));
    const __m256i green = _mm256_broadcastsi128_si256(_mm_loadu_si128(planes + 1));
    const __m256i red = _mm256_broadcastsi128_si256(_mm_loadu_si128(planes + 2));
    const __m256i alpha = _mm256_broadcastsi128_si256(_mm_loadu_si128(planes + 3));
    const __m256i lowNibbles = _mm256_set1_epi8(0x0F);
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    __m256i alphas = _mm256_setzero_si256();
    int32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + x));
        const __m256i ordered = _mm256_permutevar8x32_epi32(loaded, order);
        const __m256i nibbles = _mm256_and_si256(_mm256_srli_epi16(ordered, 4), lowNibbles);
        const __m256i b = _mm256_shuffle_epi8(blue, nibbles);
        const __m256i g = _mm256_shuffle_epi8(green, nibbles);
        const __m256i r = _mm256_shuffle_epi8(red, nibbles);
        const __m256i a = _mm256_shuffle_epi8(alpha, nibbles);
        alphas = _mm256_or_si256(alphas, a);
        const __m256i bgLow = _mm256_unpacklo_epi8(b, g);
        const __m256i bgHigh = _mm256_unpackhi_epi8(b, g);
        const __m256i raLow = _mm256_unpacklo_epi8(r, a);
        const __m256i raHigh = _mm256_unpackhi_epi8(r, a);
        __m256i* out = reinterpret_cast<__m256i*>(row + x);
        _mm256_storeu_si256(out, _mm256_unpacklo_epi16(bgLow, raLow));
        _mm256_storeu_si256(out + 1, _mm256_unpackhi_epi16(bgLow, raLow));
        _mm256_storeu_si256(out + 2, _mm256_unpacklo_epi16(bgHigh, raHigh));
        _mm256_storeu_si256(out + 3, _mm256_unpackhi_epi16(bgHigh, raHigh));
    }
    const bool visible = !_mm256_testz_si256(alphas, alphas);
    return DrawTail(row, codes, x, width, colours) || visible;
}

struct X86Features {
    X86Features() {
        __builtin_cpu_init();
        ssse3 = __builtin_cpu_supports("ssse3");
        avx2 = __builtin_cpu_supports("avx2");
    }

    bool ssse3;
    bool avx2;
};

const X86Features kFeatures;

#endif

// The way DrawCodeRow takes for colours set by the high nibbles.
RowDrawing FastestNibbleWay() {
#ifdef KELVANE_X86_ROWS
    if (kFeatures.avx2) return RowDrawing::NibblesAvx2;
    if (kFeatures.ssse3) return RowDrawing::NibblesSsse3;
#endif
    return RowDrawing::ByCodes;
}

const RowDrawing kNibbleWay = FastestNibbleWay();

}  // namespace

bool CanDrawRows(RowDrawing way) {
    switch (way) {
    case RowDrawing::ByCodes: return true;
#ifdef KELVANE_X86_ROWS
    case RowDrawing::NibblesSsse3: return kFeatures.ssse3;
    case RowDrawing::NibblesAvx2: return kFeatures.avx2;
#endif
    default: return false;
    }
}

bool DrawCodeRow(uint32_t* row, const uint8_t* codes, int32_t width, const CodeColours& colours) {
    return DrawCodeRow(colours.byNibble ? kNibbleWay : RowDrawing::ByCodes, row, codes, width, colours);
}

bool DrawCodeRow(RowDrawing way, uint32_t* row, const uint8_t* codes, int32_t width, const CodeColours& colours) {
    switch (way) {
#ifdef KELVANE_X86_ROWS
    case RowDrawing::NibblesSsse3: return DrawNibblesSsse3(row, codes, width, colours);
    case RowDrawing::NibblesAvx2: return DrawNibblesAvx2(row, codes, width, colours);
#endif
    default: return DrawByCodes(row, codes, width, colours);
    }
}

}  // namespace kelvane
