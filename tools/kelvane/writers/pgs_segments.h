// HDMV presentation graphics (PGS) display sets as a .sup file holds them:
// each segment behind the "PG" header with its PTS and DTS (90 kHz, 32 bits).
#pragma once

#include "images/page_image.h"
#include "writers/page_palette.h"

#include <cstdint>
#include <vector>

namespace kelvane::cli {

struct PgsPage {
    int32_t width = 0;  // the video's size the windows are placed on
    int32_t height = 0;
    uint16_t compositionNumber = 0;
    bool bt709 = false;  // the palette's Y'CbCr coefficients
};

// A display set that starts an epoch and shows each window's object: a
// presentation composition, the windows, the palette, the objects (run-length
// coded; split over segments where one would pass 65535 bytes), the end.
std::vector<uint8_t> PgsShowSet(int64_t pts, const PgsPage& page, const std::vector<PixelBox>& windows,
                                const PagePalette& palette);
// The same bytes from the windows' runs.
std::vector<uint8_t> PgsShowSet(int64_t pts, const PgsPage& page, const std::vector<PixelBox>& windows,
                                const PaletteRuns& palette);

// A display set that shows nothing in the same windows: where a page ends.
std::vector<uint8_t> PgsClearSet(int64_t pts, const PgsPage& page, const std::vector<PixelBox>& windows);

// An empty display set that starts an epoch with no windows: the first set
// of a file, at time 0, so that a muxer that counts each input from its
// first time stamp (ffmpeg without -copyts) keeps the pages where they are.
std::vector<uint8_t> PgsAnchorSet(const PgsPage& page);

// One object's run-length code: for each line its runs, then 00 00.
std::vector<uint8_t> PgsRunLength(const std::vector<uint8_t>& indices, int32_t width, int32_t height);
// The same from the object's runs (PaletteRuns).
std::vector<uint8_t> PgsRunLength(const std::vector<uint32_t>& runs, int32_t width, int32_t height);

}  // namespace kelvane::cli
