// SubtitleDecoder::DecodePesData on arbitrary PES data: the first four bytes
// are the composition and ancillary page ids, then each record is the data
// of one PES packet, all decoded by one decoder so its state carries over;
// an empty record resets the decoder as Rewind does (the first eight).
// Inputs of odd length ask for greyscale output. A record marks data as
// missing at each multiple of 184 bytes (a transport packet's payload)
// whose byte before is 0x47.
#include <cstdint>
#include <vector>

#include "dvbsub/subtitle_decoder.h"
#include "fuzz_input.h"

namespace {

constexpr int kResetLimit = 8;
constexpr size_t kPacketPayload = 184;
constexpr uint8_t kGapMark = 0x47;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelvane::fuzz::FuzzInput input(data, size);
    const uint16_t compositionPageId = input.U16();
    const uint16_t ancillaryPageId = input.U16();
    kelvane::SubtitleDecoder decoder;
    decoder.SetGreyscale((size & 1) != 0);
    const uint8_t* record = nullptr;
    size_t length = 0;
    int resets = 0;
    while (input.NextRecord(record, length)) {
        if (length == 0) {
            // Each reset clears the whole page bitmap and frees the stores; a
            // few show what they do.
            if (resets++ < kResetLimit) decoder.Reset();
            continue;
        }
        // A copy of exactly the record's size, so any read past it is caught.
        std::vector<uint8_t> pes(record, record + length);
        std::vector<int32_t> gaps;
        for (size_t at = kPacketPayload; at <= pes.size(); at += kPacketPayload) {
            if (pes[at - 1] == kGapMark) gaps.push_back(static_cast<int32_t>(at));
        }
        uint8_t timeOut = 0;
        const auto result = decoder.DecodePesData(pes.data(), static_cast<int32_t>(pes.size()), gaps, compositionPageId,
                                                  ancillaryPageId, &timeOut);
        if (static_cast<int>(result) > 2) __builtin_trap();
        if (decoder.BitmapWidth() <= 0 || decoder.BitmapHeight() <= 0 ||
            decoder.BitmapWidth() > kelvane::kMaxBitmapSide || decoder.BitmapHeight() > kelvane::kMaxBitmapSide)
            __builtin_trap();
        // The whole page bitmap must be as large as its size says.
        volatile uint32_t last =
            decoder
                .Pixels()[static_cast<size_t>(decoder.BitmapWidth()) * static_cast<size_t>(decoder.BitmapHeight()) - 1];
        (void)last;
        // The stores stay within their budget, each as large as its size.
        if (decoder.StoreBytesUsed() > kelvane::kStoreBytesPerDecoder) __builtin_trap();
        for (const kelvane::RegionStore& store : decoder.RegionStores()) {
            if (store.Width() > 0 && store.Height() > 0) {
                volatile uint8_t code = store.Row(store.Height() - 1)[store.Width() - 1];
                (void)code;
            }
        }
        // The regions shown lie inside the bitmap.
        for (const kelvane::ShownRegion& shown : decoder.ShownRegions()) {
            const kelvane::PixelRect& r = shown.rect;
            if (r.Empty() || r.left < 0 || r.top < 0 || r.right > decoder.BitmapWidth() ||
                r.bottom > decoder.BitmapHeight())
                __builtin_trap();
        }
    }
    return 0;
}
